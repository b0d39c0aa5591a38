// One copy of the game per save folder: a second one stops with a clear message and touches
// nothing; a killed owner leaves the folder free; copies on two folders both play.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ProcessFixture.hpp"
#include "ProgramRun.hpp"

namespace fs = std::filesystem;

namespace {

// Every file of the folder with its bytes and time of change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = {bytes.str(), fs::last_write_time(entry.path())};
    }
    return files;
}

class OneCopy : public ProcessTest {
protected:
    OneCopy() : ProcessTest("one-copy-") {}

    fs::path folder(const std::string& name) const { return dir / name; }
};

TEST_F(OneCopy, ASecondCopyOnTheFolderStopsAndTouchesNothing) {
    const fs::path saves = folder("saves");
    ProgramPipe first(saves.string());
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.frames(30)["ok"], true);
    first.send({{"cmd", "record"}});  // the first record is on disk
    const auto before = snapshot(saves);

    // Windowed or not: the folder is looked at before any window or store is made.
    const std::vector<std::vector<std::string>> seconds = {
        {"--frames", "5"}, {"--offscreen", "--control"}, {"--screenshot", "shot.png"}, {}};
    for (const auto& flags : seconds) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), {"--save-dir", saves.string()});
        ProgramResult second = runProgram(args, {{"DISPLAY", std::nullopt}});
        SCOPED_TRACE(second.output);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_NE(second.output.find("the save folder " + saves.string() +
                                     " is in use by another copy of the game (process " +
                                     std::to_string(first.pid()) + "); this copy stops"),
                  std::string::npos);
        EXPECT_EQ(snapshot(saves), before);
    }
    EXPECT_FALSE(fs::exists(saves / "shot.png"));
    EXPECT_FALSE(fs::exists("shot.png"));

    // The first plays on and saves as before.
    EXPECT_EQ(first.tap("tuto_pop.close_btn")["ok"], true);
    first.exit();
    EXPECT_EQ(first.waitExit(), 0);
}

TEST_F(OneCopy, AKilledOwnerLeavesTheFolderFree) {
    const fs::path saves = folder("saves");
    {
        ProgramPipe first(saves.string());
        ASSERT_EQ(first.frames(30)["ok"], true);
        first.send({{"cmd", "record"}});
        ::kill(first.pid(), SIGKILL);
        EXPECT_EQ(first.waitExit(), -1);
    }
    ProgramResult next = runProgram({"--frames", "5", "--save-dir", saves.string()});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(fs::exists(saves / "morunda.sav"));
}

TEST_F(OneCopy, CopiesOnTwoFoldersBothPlay) {
    ProgramPipe a(folder("a").string());
    ProgramPipe b(folder("b").string());
    EXPECT_EQ(a.frames(30)["ok"], true);
    EXPECT_EQ(b.frames(30)["ok"], true);
    a.exit();
    b.exit();
    EXPECT_EQ(a.waitExit(), 0);
    EXPECT_EQ(b.waitExit(), 0);
    EXPECT_TRUE(fs::exists(folder("a") / "morunda.sav"));
    EXPECT_TRUE(fs::exists(folder("b") / "morunda.sav"));
}

// A lock that cannot be taken (a folder stands in its place) loses no game: it plays, and says
// that a second copy would not be stopped.
TEST_F(OneCopy, AFolderThatCannotBeLockedStillPlaysAndSaysSo) {
    const fs::path saves = folder("saves");
    fs::create_directories(saves / "morunda.lock");
    ProgramResult run = runProgram({"--frames", "5", "--save-dir", saves.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("playing without it"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(saves / "morunda.sav"));
}

}  // namespace
