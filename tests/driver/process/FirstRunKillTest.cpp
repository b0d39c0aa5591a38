// First runs killed at many points: the next start always finds a whole game record and
// leaves no damaged file behind.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "ProcessFixture.hpp"
#include "ProgramRun.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int ROUNDS = 48;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> damagedFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// The game's record is whole when it holds a game and every array of one.
::testing::AssertionResult wholeGame(const fs::path& saveFile) {
    auto decoded = rt::RecordCodec::decode(readFile(saveFile));
    if (!decoded.ok()) return ::testing::AssertionFailure() << "not a good file: " << decoded.error;
    const auto& e = decoded.entries;
    auto init = e.find("initFlg");
    if (init == e.end() || init->second.type() != rt::Value::Type::Int ||
        init->second.rawInt() != 1)
        return ::testing::AssertionFailure() << "no initFlg";
    for (const char* key :
         {"floorOpenFlgArray", "souchiNumArray", "floorItemBuyFlgArray", "mainItemBuyFlgArray",
          "floorItemCheckFlgArray", "mainItemCheckFlgArray"})
        if (!e.count(key) || !e.at(key).array()) return ::testing::AssertionFailure() << key;
    return ::testing::AssertionSuccess();
}

pid_t startFirstRun(const fs::path& folder) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execl(MORUNDA_EXE, MORUNDA_EXE, "--frames", "48", "--save-dir", folder.c_str(), "--seed",
                "1", "--log-level", "warn", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits until the save file has been put in place `n` times (or the bound passes).
void awaitSaves(int watch, int n, Clock::time_point bound) {
    alignas(inotify_event) char buffer[4096];
    while (n > 0 && Clock::now() < bound) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 5) != 1) continue;
        ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len && std::string(event->name) == "morunda.sav") --n;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

class FirstRunKill : public ProcessTest {
protected:
    FirstRunKill() : ProcessTest("first-run-") {}
};

// Half the kills come right as the first or second save lands (the moments a record
// could be half made); the others at random from the start.
TEST_F(FirstRunKill, NextStartFindsAWholeRecordAndNoDamagedFile) {
    std::mt19937 rng(20250103);
    std::uniform_int_distribution<int> delayMicros(0, 60000);
    int killedAfterASave = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        const fs::path folder = dir / std::to_string(round);
        fs::create_directories(folder);
        int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO), 0);
        pid_t pid = startFirstRun(folder);
        ASSERT_GT(pid, 0);
        if (round % 2 == 0)
            awaitSaves(watch, round / 2 % 2 + 1, Clock::now() + std::chrono::seconds(5));
        else
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(watch);
        // What the next start finds: no file yet, or a whole game.
        if (fs::exists(folder / "morunda.sav")) {
            ++killedAfterASave;
            EXPECT_TRUE(wholeGame(folder / "morunda.sav"));
        }

        ProgramResult next =
            runProgram({"--frames", "1", "--save-dir", folder.string(), "--log-level", "warn"});
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_TRUE(damagedFiles(folder).empty()) << next.output;
        EXPECT_TRUE(wholeGame(folder / "morunda.sav"));
    }
    // The kills must have landed among the saves, not all before the first one.
    EXPECT_GT(killedAfterASave, ROUNDS / 3);
}

// An earlier build could leave a record of nothing but the mute setting: it holds no game to
// keep aside, and the mute setting carries over.
TEST_F(FirstRunKill, ARecordOfOnlyTheMuteSettingStartsANewGameQuietly) {
    const fs::path folder = dir / "mute-only";
    fs::create_directories(folder);
    const std::string body = "{\n\"soundNg\":1\n}";
    std::string header;
    rt::RecordCodec::encodeHeader(body, header);
    std::ofstream(folder / "morunda.sav", std::ios::binary) << header << body;

    ProgramResult run = runProgram({"--frames", "1", "--save-dir", folder.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(damagedFiles(folder).empty()) << run.output;
    ASSERT_TRUE(wholeGame(folder / "morunda.sav"));
    auto decoded = rt::RecordCodec::decode(readFile(folder / "morunda.sav"));
    EXPECT_EQ(decoded.entries.at("soundNg").rawInt(), 1);
}

}  // namespace
