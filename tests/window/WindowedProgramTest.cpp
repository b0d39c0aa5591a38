// The program in a window with the web engine, its processes and the notification question
// up: a signal ends it at once with the game saved, a kill leaves no process of it behind,
// and a second copy on its folder brings this window forward instead of playing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/store/RecordCodec.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The bound the game has for ending, and for its processes to follow it.
constexpr auto ENDS_WITHIN = 2s;

// Every process below `root`: the game's own, and once the game has gone, its orphans, which
// come to this process (see main()).
std::vector<pid_t> processesUnder(pid_t root) {
    std::map<pid_t, pid_t> parentOf;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold spaces, so read after its ')'.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        parentOf[std::stoi(name)] = parent;
    }
    std::vector<pid_t> found;
    for (const auto& [pid, parent] : parentOf) {
        for (pid_t up = parent; up > 1; up = parentOf.count(up) ? parentOf[up] : 0) {
            if (up != root) continue;
            found.push_back(pid);
            break;
        }
    }
    return found;
}

std::vector<pid_t> ourChildren() {
    return processesUnder(::getpid());
}

// Reaps what has ended and says whether any process of ours is left, within the bound.
bool noneLeftWithin(Clock::duration bound) {
    const auto end = Clock::now() + bound;
    for (;;) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (ourChildren().empty()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// One windowed run of the game, its output read as it comes.
class WindowedGame {
public:
    WindowedGame(const fs::path& saves, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {MORUNDA_EXE,   "--save-dir",  saves.string(),
                                         "--domain",    "127.0.0.1:9", "--push-domain",
                                         "127.0.0.1:9", "--log-level", "info"};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(out[1], STDERR_FILENO);
            ::unsetenv("SDL_VIDEODRIVER");
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(MORUNDA_EXE, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
        ::fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    ~WindowedGame() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return text_; }

    // Reads until the output holds `part`; false when it did not within the bound.
    bool waitFor(const std::string& part, Clock::duration bound = 60s) {
        const auto end = Clock::now() + bound;
        while (text_.find(part) == std::string::npos) {
            if (Clock::now() >= end) return false;
            pollfd p{output_, POLLIN, 0};
            ::poll(&p, 1, 50);
            char chunk[4096];
            ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n > 0) text_.append(chunk, static_cast<size_t>(n));
            if (n == 0) return text_.find(part) != std::string::npos;
        }
        return true;
    }

    // Sends `signal` and waits for the end (see waitExit).
    std::optional<int> endBy(int signal, Clock::duration bound) {
        ::kill(pid_, signal);
        return waitExit(bound);
    }

    // Its exit code (-1 when killed), or nullopt when it did not end within the bound.
    std::optional<int> waitExit(Clock::duration bound) {
        const auto end = Clock::now() + bound;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(5ms);
        }
        pid_ = 0;
        // What it wrote last (the engine's processes may hold the pipe a little longer).
        waitFor("\x01", 300ms);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
};

class WindowedProgram : public ::testing::Test {
protected:
    WindowedProgram() {
        std::string pattern = ::testing::TempDir() + "window-XXXXXX";
        if (::mkdtemp(pattern.data())) root_ = pattern;
    }
    ~WindowedProgram() override { fs::remove_all(root_); }

    fs::path saves() const { return root_ / "saves"; }

    // A first run on an iPhone, up to the question on top of the game, with the web engine's
    // processes running.
    void upToTheQuestion(WindowedGame& game) {
        ASSERT_GT(game.pid(), 0);
        ASSERT_TRUE(game.waitFor("notifications: asking the player")) << game.output();
        // Its processes come (and some go) as its views start: seen two at once, it runs.
        const auto end = Clock::now() + 30s;
        size_t most = 0;
        while (most < 2 && Clock::now() < end) {
            most = std::max(most, processesUnder(game.pid()).size());
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_GE(most, 2u) << "the web engine did not start";
    }

    fs::path root_;
};

TEST_F(WindowedProgram, ASignalWhileTheQuestionIsUpEndsTheGameSaved) {
    WindowedGame game(saves(), {"--device", "640x1136:iOS"});
    upToTheQuestion(game);
    const auto before = fs::last_write_time(saves() / "morunda.sav");
    std::this_thread::sleep_for(50ms);

    std::optional<int> code = game.endBy(SIGTERM, ENDS_WITHIN);
    ASSERT_TRUE(code) << "still running " << ENDS_WITHIN.count() << " s after SIGTERM";
    EXPECT_EQ(*code, 0) << game.output();
    // The exit wrote the game once more, whole.
    EXPECT_GT(fs::last_write_time(saves() / "morunda.sav"), before);
    std::ifstream in(saves() / "morunda.sav", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto record = rt::RecordCodec::decode(bytes.str());
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record.entries.at("initFlg").rawInt(), 1);
    EXPECT_EQ(record.entries.at("pushFirst").rawInt(), 1);
    EXPECT_TRUE(noneLeftWithin(ENDS_WITHIN)) << ourChildren().size() << " processes left";
}

TEST_F(WindowedProgram, AKillWhileTheQuestionIsUpLeavesNoProcessBehind) {
    WindowedGame game(saves(), {"--device", "640x1136:iOS"});
    upToTheQuestion(game);
    ASSERT_EQ(game.endBy(SIGKILL, ENDS_WITHIN), -1);
    // No process it started holds its folder: the next copy plays at once.
    WindowedGame next(saves(), {"--offscreen", "--frames", "1"});
    EXPECT_EQ(next.waitExit(10s), 0) << next.output();
    EXPECT_TRUE(noneLeftWithin(ENDS_WITHIN)) << ourChildren().size() << " processes left";
}

TEST_F(WindowedProgram, ASecondCopyOnTheFolderBringsTheFirstForward) {
    WindowedGame first(saves());
    // Its first frames have gone by once the install beacon has failed.
    ASSERT_TRUE(first.waitFor("morunda_install.php failed")) << first.output();
    WindowedGame second(saves());
    std::optional<int> code = second.waitExit(10s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 1);
    EXPECT_NE(second.output().find("is in use by another copy of the game (process " +
                                   std::to_string(first.pid()) +
                                   "); this copy stops and brings that one's window to the front"),
              std::string::npos)
        << second.output();
    EXPECT_TRUE(first.waitFor("window: brought to the front", 5s)) << first.output();
}

}  // namespace

int main(int argc, char** argv) {
    // The game's processes, orphaned by its end, become ours to count.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
