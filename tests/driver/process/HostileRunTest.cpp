// The real program on folders and flags a careless or hostile user prepares: nothing may hang,
// redirect a write, touch the player's real save, or lose what was saved.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramPipe.hpp"
#include "ProgramRun.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace fs = std::filesystem;
using Json = ProgramPipe::Json;

namespace {

// Longest time one run through runProgram may take. The tests give it pipes and other things that
// could block, so a program that hangs has to come back as timedOut and fail one test instead of
// stalling the whole suite.
constexpr std::chrono::seconds HANG_BOUND{30};

// A missing file reads as an empty string, so a comparison against the expected bytes fails in the
// ordinary way without a separate existence check.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a program is started on it. What the file held before is replaced.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The header is computed from the body, so a test that wants other contents must pass them through
// here; editing the joined text afterwards would leave a header made for another body.
std::string saveFile(const std::string& body) {
    std::string header;
    rt::RecordCodec::encodeHeader(body, header);
    return header + body;
}

// The decoded record in a save file; empty when it is not a good one.
rt::Record::Entries recordIn(const fs::path& path) {
    // A missing, damaged or foreign file all end as no entries, which lets a test ask
    // count("initFlg") as its single question: 1 means a file that decodes and holds a game, 0
    // means anything else.
    auto decoded = rt::RecordCodec::decode(readFile(path));
    return decoded.ok() ? std::move(decoded.entries) : rt::Record::Entries{};
}

// Gives each test its own new folder, since GoogleTest builds a fresh fixture object per test, and
// removes it afterwards. Things a test plants beside the save folder, such as outside files, pipes
// and screenshots, go directly under root_, so emptying saves() between cases leaves them alone.
class HostileRun : public ::testing::Test {
protected:
    HostileRun() {
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // modifiable string, and it is the result only after the call succeeds.
        std::string pattern = ::testing::TempDir() + "hostile-XXXXXX";
        if (::mkdtemp(pattern.data())) root_ = pattern;
        fs::create_directories(saves());
    }
    ~HostileRun() override { fs::remove_all(root_); }

    fs::path saves() const { return root_ / "saves"; }
    fs::path main() const { return saves() / "morunda.sav"; }

    // Runs the program for n frames on the fixture's save folder with a fixed seed. The extra
    // flags go after the common ones, and the time bound applies, so callers can check timedOut.
    ProgramResult frames(int n, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--frames",       std::to_string(n), "--save-dir",
                                      saves().string(), "--seed",          "1"};
        args.insert(args.end(), more.begin(), more.end());
        return runProgram(args, {}, HANG_BOUND);
    }

    fs::path root_;
};

// A game under way, out of the tutorial, with `more` keys ("\"k\":v," each) in its record.
std::string startedGame(const std::string& more = "") {
    // The extra keys come first because each ends in a comma, while the fixed keys close the
    // object without one. With "lastFeverTime":1e308 passed in, that line stands right after the
    // brace and gameStartFlg follows it.
    return saveFile("{\n" + more +
                    "\"gameStartFlg\":1,\n\"initFlg\":1,\n\"lastTime\":1.7e12,\n\"tutoFlg\":7\n}");
}

// Reaches an extreme time by three routes: a saved value, the starting clock and a clock command.
// Each must still give a readable countdown, and a further move that would leave the range of a
// double must be refused.
TEST_F(HostileRun, AFeverClockFarAwayShowsItsMinutesAndSeconds) {
    // The text drops the hours: 10^308 ms is 38:38 past a whole hour, 10^300 ms 42:20.
    struct Case {
        const char* name;
        std::string record;
        std::vector<std::string> flags;
        // Left empty when the record or the flags already set the far time; the clock command is
        // then not sent.
        std::optional<double> addMs;
        const char* shown;
    };
    const Case cases[] = {
        {"saved in 10^308", startedGame("\"lastFeverTime\":1e308,\n"), {}, {}, "38:38"},
        {"started at -10^300", startedGame(), {"--wall-ms", "-1e300"}, {}, "42:20"},
        {"clock moved by -10^300", startedGame(), {}, -1e300, "42:20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own record over what the previous program left. That is sound only
        // because waitExit at the end of the case has seen the earlier process finish, so it can
        // no longer save into the folder.
        writeFile(main(), c.record);
        ProgramPipe program(saves().string(), c.flags);
        ASSERT_TRUE(program.started());
        if (c.addMs) {
            Json moved = program.send({{"cmd", "clock"}, {"add_ms", *c.addMs}});
            EXPECT_EQ(moved["ok"], true) << moved.dump();
        }
        EXPECT_EQ(program.frames(30)["ok"], true);
        EXPECT_EQ(program.find("chara_field.feverYokoku_board._in.time_text")["text"], c.shown);
        EXPECT_EQ(program.scene()["feverStat"], 0);
        program.exit();
        EXPECT_EQ(program.waitExit(), 0);
    }
    // Two far moves would make the time infinite: refused, and the clock stays where it was.
    ProgramPipe program(saves().string());
    // The first move still fits, at about -1.5e308. The second would give -3e308, past the largest
    // double of about 1.8e308, and so minus infinity.
    Json first = program.send({{"cmd", "clock"}, {"add_ms", -1.5e308}});
    Json second = program.send({{"cmd", "clock"}, {"add_ms", -1.5e308}});
    EXPECT_EQ(second["ok"], false) << second.dump();
    // Adding zero moves nothing, so the reply serves to read the clock. It must equal the time
    // after the first move, which shows that the refused one was not partly applied.
    EXPECT_EQ(program.send({{"cmd", "clock"}, {"add_ms", 0}})["wall_ms"], first["wall_ms"]);
    program.exit();
}

TEST_F(HostileRun, APushRegistrationUnderAClockSetFarBackGoesOn) {
    // The time since the last registration is then -10^297 seconds, traced as a number.
    ProgramPipe program(saves().string(), {"--device", "640x1136:iOS", "--notifications", "allow",
                                           "--wall-ms", "-1e300"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.frames(60)["ok"], true);
    program.exit();
    EXPECT_EQ(program.waitExit(), 0);
}

// Drags the list to absurd positions and checks that it settles. One program serves all values, so
// a position spoiled by one drag would also show in the next.
TEST_F(HostileRun, AFingerReportedFarAwayLeavesTheListAbleToComeToRest) {
    writeFile(main(), startedGame());
    ProgramPipe program(saves().string());
    ASSERT_TRUE(program.started());
    program.frames(30);
    // The position before any drag is taken as the upper end of the allowed range, so it has to be
    // read before the loop.
    const double rest = program.find("chara_field")["y"].get<double>();
    const Json scene = program.scene();
    // The values pass different limits: -9223372036854775808 is the lowest 64-bit integer, and 3e9
    // is beyond a 32-bit one. For -1.7e308 each position is finite, but the step to its opposite
    // is 3.4e308, which overflows a double to infinity.
    for (double y : {-9223372036854775808.0, 1e300, -1.7e308, 3e9, -5e6}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(program.send({{"cmd", "down"}, {"x", 300}, {"y", 600}})["ok"], true);
        EXPECT_EQ(program.send({{"cmd", "move"}, {"x", 300}, {"y", y}})["ok"], true);
        EXPECT_EQ(program.send({{"cmd", "move"}, {"x", 300}, {"y", -y}})["ok"], true);
        EXPECT_EQ(program.frames(5)["ok"], true);
        program.send({{"cmd", "up"}, {"x", 300}, {"y", -y}});
        program.frames(120);
        // At rest again, somewhere between the list's two ends.
        const double y1 = program.find("chara_field")["y"].get<double>();
        // 120 frames are given for settling, then 24 more must leave the position exactly equal. A
        // list still creeping fails here, and so does NaN, which is not equal even to itself.
        program.frames(24);
        EXPECT_EQ(program.find("chara_field")["y"].get<double>(), y1);
        EXPECT_LE(y1, rest);
        // The lower end lies the scroll range below the start. If rest were 100, MIN_Y 0 and MAX_Y
        // 500, positions from -400 to 100 would pass.
        EXPECT_GE(y1, rest + (scene["MIN_Y"].get<double>() - scene["MAX_Y"].get<double>()));
    }
    program.exit();
    EXPECT_EQ(program.waitExit(), 0);
}

// Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
// here. The save file must be moved aside and a new game saved in its place, while a settings file
// that is a pipe must end the start with code 2.
TEST_F(HostileRun, PipesAtTheSaveAndSettingsFilesDoNotHangStartUp) {
    fs::path fifo = root_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (bool viaLink : {false, true}) {
        SCOPED_TRACE(viaLink ? "link to a pipe" : "pipe");
        // Removing the folder deletes a link itself and not its target, so the pipe under root_ is
        // still there for the settings check after the loop.
        fs::remove_all(saves());
        fs::create_directories(saves());
        if (viaLink)
            fs::create_symlink(fifo, main());
        else
            ASSERT_EQ(::mkfifo(main().c_str(), 0600), 0);
        ProgramResult run = frames(30);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // symlink_status looks at the entry itself without following it, so the check is about the
        // link or pipe that was moved, whatever a link points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(saves() / "morunda.sav.damaged-1")));
        EXPECT_EQ(recordIn(main()).count("initFlg"), 1u);
    }
    ProgramResult run = runProgram({"--frames", "1", "--save-dir", saves().string()},
                                   {{"MORUNDA_SETTINGS_FILE", fifo.string()}}, HANG_BOUND);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("not a regular file"), std::string::npos) << run.output;
}

TEST_F(HostileRun, WhatStandsAtTheTempFileNeitherBlocksNorRedirectsTheSave) {
    const fs::path outside = root_ / "outside.txt";
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing; both paths
        // are handed in.
        void (*make)(const fs::path& temp, const fs::path& outside);
    };
    const Case cases[] = {
        {"pipe", [](const fs::path& t, const fs::path&) { ::mkfifo(t.c_str(), 0600); }},
        {"link outside", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }},
        {"folder", [](const fs::path& t, const fs::path&) { fs::create_directories(t / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(saves());
        fs::create_directories(saves());
        // Written anew for each case, so a change made through the link in one case cannot be
        // mistaken for the doing of a later one.
        writeFile(outside, "not a save");
        c.make(saves() / "morunda.sav.tmp", outside);
        ProgramResult run = frames(30);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(recordIn(main()).count("initFlg"), 1u);
        EXPECT_EQ(readFile(outside), "not a save");
    }
    // Relies on the folder case being the last: the save folder is emptied at the start of a case,
    // not at its end, so its leftovers are still here. The inner x shows that the folder was moved
    // aside with its contents.
    EXPECT_TRUE(fs::is_directory(saves() / "morunda.sav.tmp.damaged-1/x"));
}

TEST_F(HostileRun, APipeAtTheTempFileLetsTheDriverSaveAndEnd) {
    ASSERT_EQ(::mkfifo((saves() / "morunda.sav.tmp").c_str(), 0600), 0);
    ProgramPipe program(saves().string());
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.frames(30)["ok"], true);
    Json record = program.send({{"cmd", "record"}});
    EXPECT_EQ(record["ok"], true) << record.dump();
    EXPECT_EQ(record["record"]["initFlg"], 1);
    program.exit();
    EXPECT_EQ(program.waitExit(), 0);
}

// The backup does hold initFlg, yet it is not used to restore the game: both files are kept byte
// for byte under new names. Money of 0 shows that neither 123456 nor 99999 was carried into the
// new record.
TEST_F(HostileRun, ARecordWithoutInitFlgStartsANewGameAndKeepsTheOldFiles) {
    const std::string old = saveFile("{\n\"money\":123456.0,\n\"tutoFlg\":7\n}");
    const std::string backup = saveFile("{\n\"initFlg\":1,\n\"money\":99999.0,\n\"tutoFlg\":7\n}");
    writeFile(main(), old);
    writeFile(saves() / "morunda.sav.bak", backup);
    ProgramResult run = frames(60, {"--log-level", "warn"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readFile(saves() / "morunda.sav.damaged-1"), old);
    EXPECT_EQ(readFile(saves() / "morunda.sav.bak.damaged-1"), backup);
    EXPECT_NE(run.output.find("no usable initFlg"), std::string::npos) << run.output;
    rt::Record::Entries now = recordIn(main());
    ASSERT_EQ(now.count("initFlg"), 1u);
    EXPECT_EQ(now.at("money").rawReal(), 0.0);
}

TEST_F(HostileRun, ASaveThatCannotBeMadeIsLoggedAndTheProgramStillEnds) {
    // No file may grow past 100 bytes: every save fails as on a full disk.
    ProgramResult run = runProgram(
        {"--frames", "60", "--save-dir", saves().string(), "--seed", "1", "--log-level", "error"},
        {}, HANG_BOUND, 100);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot save record 'morunda'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the last state of record 'morunda' could not be saved"),
              std::string::npos)
        << run.output;
    // Only the first tiny save (the sound setting) fitted; no part-written file is left.
    EXPECT_EQ(recordIn(main()).count("initFlg"), 0u);
    // The save goes through this temp file, so one that hit the size limit must clean up after
    // itself.
    EXPECT_FALSE(fs::exists(saves() / "morunda.sav.tmp"));
}

// The three cases fail at different points: no name at all, a name taken by a regular file, and a
// folder that cannot be created because its parent is a regular file.
TEST_F(HostileRun, AnUnusableSaveFolderIsAUsageError) {
    writeFile(root_ / "file", "x");
    struct Case {
        std::string folder;
        const char* message;
    };
    const Case cases[] = {
        {"", "must not be empty"},
        {(root_ / "file").string(), "is not a folder"},
        {(root_ / "file/sub").string(), "cannot make the save folder"},
    };
    for (const Case& c : cases) {
        ProgramResult run = runProgram({"--frames", "1", "--save-dir", c.folder}, {}, HANG_BOUND);
        EXPECT_EQ(run.exitCode, 2) << c.folder;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(HostileRun, OffscreenRunsWithoutASaveFolderLeaveTheRealSaveAlone) {
    // The player's real save, as the default folder rule finds it.
    fs::path real = root_ / "xdg/morunda";
    fs::create_directories(real);
    // TMPDIR points to an empty folder of the test's own, so a temporary save folder left behind
    // by a run can be seen there.
    fs::path tmp = root_ / "tmp";
    fs::create_directories(tmp);
    const std::string saved =
        saveFile("{\n\"initFlg\":1,\n\"lastTime\":1.9e12,\n\"money\":5000.0,\n\"tutoFlg\":7\n}");
    writeFile(real / "morunda.sav", saved);
    const std::map<std::string, std::optional<std::string>> env = {
        {"XDG_DATA_HOME", (root_ / "xdg").string()},
        {"HOME", root_.string()},
        {"TMPDIR", tmp.string()}};
    // Every run needs at least two arguments, because the trace below joins the first two. The
    // screenshot goes to root_, outside both folders whose contents are checked.
    const std::vector<std::vector<std::string>> runs = {
        {"--frames", "60", "--screenshot", (root_ / "shot.png").string()},
        {"--offscreen", "--control"},  // stdin is empty: ends at once, as a closed window
        {"--offscreen", "--frames", "30", "--wall-ms", "1000"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        ProgramResult run = runProgram(args, env, HANG_BOUND);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("removed at the end"), std::string::npos) << run.output;
        // A new game in a new folder has nothing to keep aside.
        EXPECT_EQ(run.output.find("kept aside"), std::string::npos) << run.output;
        EXPECT_EQ(readFile(real / "morunda.sav"), saved);
        // Exactly one entry means that no backup, temp file or set-aside copy was put beside the
        // real save either.
        EXPECT_EQ(std::distance(fs::directory_iterator(real), {}), 1);
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

// On Linux /dev/full opens normally and fails writes with "no space left", so the error comes only
// once data is written. As a flag this makes the run exit with 1; as a driver command it is only a
// refused reply, and the next screenshot works.
TEST_F(HostileRun, AScreenshotThatCannotBeWrittenIsAFailure) {
    ProgramResult run = frames(2, {"--screenshot", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot write the screenshot"), std::string::npos) << run.output;

    ProgramPipe program(saves().string());
    program.frames(2);
    Json shot = program.send({{"cmd", "screenshot"}, {"file", "/dev/full"}});
    EXPECT_EQ(shot["ok"], false) << shot.dump();
    Json good = program.send({{"cmd", "screenshot"}, {"file", (root_ / "ok.png").string()}});
    EXPECT_EQ(good["ok"], true) << good.dump();
    program.exit();
}

// Opening a pipe for writing normally waits for a reader, and there is none. The run must fail the
// screenshot without waiting and still save the game on its way out; under the driver, the program
// must go on drawing frames after the refusal.
TEST_F(HostileRun, AScreenshotIntoAPipeNeitherWaitsNorLosesTheExitSave) {
    const fs::path fifo = root_ / "shot.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProgramResult run = frames(2, {"--screenshot", fifo.string()});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("it is not a regular file"), std::string::npos) << run.output;
    EXPECT_EQ(recordIn(main()).count("initFlg"), 1u);
    // The pipe must still be a pipe: the refusal may not delete it or put a regular file in its
    // place.
    EXPECT_TRUE(fs::is_fifo(fifo));

    ProgramPipe program(saves().string());
    program.frames(2);
    Json shot = program.send({{"cmd", "screenshot"}, {"file", fifo.string()}});
    EXPECT_EQ(shot["ok"], false) << shot.dump();
    EXPECT_EQ(program.frames(1)["ok"], true);
    program.exit();
    EXPECT_EQ(program.waitExit(), 0);
}

TEST_F(HostileRun, NoDisplayIsAClearError) {
    ProgramResult run = runProgram({"--save-dir", saves().string()},
                                   {{"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"SDL_VIDEODRIVER", std::nullopt},
                                    {"XDG_RUNTIME_DIR", std::nullopt}},
                                   HANG_BOUND);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("no display: set DISPLAY or use --offscreen"), std::string::npos)
        << run.output;
    // That is all it says: no video driver tried before has its say.
    EXPECT_EQ(run.output.find("XDG_RUNTIME_DIR"), std::string::npos) << run.output;
}

}  // namespace
