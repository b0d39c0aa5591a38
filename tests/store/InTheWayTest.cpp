// Things other than save files standing where the store reads and writes: pipes, links and
// folders. None may hang the game, redirect a write, or stop saving for good.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "StoreFiles.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

using store_test::fileWithBody;
using store_test::readFile;
using store_test::TempFolder;
using store_test::writeFile;
namespace fs = std::filesystem;

// Puts pipes, links, folders and leftovers at the paths a store uses for "rec", then opens or
// saves the record and looks at both the disk and the log. What blocks a path is expected under a
// numbered ".damaged-" name, or gone if it was a stale temp file, while the record loads or saves
// as usual. A second temporary folder holds link targets, so a write that follows a link shows up
// there. Names are checked with symlink_status, which looks at the link itself; a plain exists
// would call a dangling link absent.
size_t linesWith(const rt::Log& log, const std::string& fragment) {
    size_t n = 0;
    for (const std::string& line : log.lines()) n += line.find(fragment) != line.npos;
    return n;
}

class InTheWay : public ::testing::Test {
protected:
    std::string mainPath() const { return folder_.file("rec.sav"); }
    std::string tempPath() const { return mainPath() + ".tmp"; }

    // One flush of counter = `value` through a new store; the store is gone on return, so its
    // writer has finished.
    void saveCounter(int32_t value) {
        rt::FileStore store(folder_.path(), log_);
        rt::Record& record = store.open("rec");
        record.set("counter", value);
        record.flush();
        store.waitIdle();
    }

    // Decodes the file without a store, since opening one could itself move files or fall back to
    // the backup. The values saved here are positive, so -1 cannot be mistaken for one.
    int32_t counterOnDisk() const {
        auto decoded = rt::RecordCodec::decode(readFile(mainPath()));
        if (!decoded.ok() || !decoded.entries.count("counter")) return -1;
        return decoded.entries.at("counter").rawInt();
    }

    TempFolder folder_;
    TempFolder outside_;
    rt::Log log_{rt::LogLevel::Off};
};

TEST_F(InTheWay, PipeAsTheSaveFileIsMovedAsideWithoutWaiting) {
    // The value 7 exists only in the backup, so reading it proves that the load went past the
    // pipe.
    const std::string backup = fileWithBody("{\"counter\":7}");
    for (bool viaLink : {false, true}) {
        SCOPED_TRACE(viaLink ? "link to a pipe" : "pipe");
        // Clears what the first round left. An old ".damaged-1" would otherwise satisfy the check
        // below without anything being moved.
        for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove_all(entry);
        std::string fifo = viaLink ? outside_.file("pipe") : mainPath();
        fs::remove(fifo);
        // Nobody writes to this pipe, so a blocking open for reading would wait forever and the
        // test would hang rather than fail.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        if (viaLink) fs::create_symlink(fifo, mainPath());
        writeFile(mainPath() + ".bak", backup);

        rt::FileStore store(folder_.path(), log_);
        const rt::Value* counter = store.open("rec").get("counter");
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->rawInt(), 7);
        EXPECT_FALSE(fs::exists(fs::symlink_status(mainPath())));
        EXPECT_TRUE(fs::exists(fs::symlink_status(mainPath() + ".damaged-1")));
    }
    EXPECT_EQ(linesWith(log_, "not a regular file"), 2u);
}

TEST_F(InTheWay, StaleTempFilesAreReplacedNeverFollowed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; both paths come
        // in as arguments.
        void (*make)(const std::string& temp, const std::string& outsideFile);
    };
    const Case cases[] = {
        {"pipe", [](const std::string& t, const std::string&) { ::mkfifo(t.c_str(), 0600); }},
        {"link outside",
         [](const std::string& t, const std::string& o) { fs::create_symlink(o, t); }},
        {"dangling link",
         [](const std::string& t, const std::string& o) { fs::create_symlink(o + "-none", t); }},
        {"half-written file",
         [](const std::string& t, const std::string&) { writeFile(t, "RTS"); }},
    };
    const std::string outsideFile = outside_.file("precious");
    int32_t value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(outsideFile, "precious");
        // The temp name must be free here, as a link cannot be created over an existing entry. The
        // last check of the previous round established that.
        c.make(tempPath(), outsideFile);
        // A new value each round, 1 to 4, so the file of an earlier round cannot pass for this
        // one.
        saveCounter(++value);
        EXPECT_EQ(counterOnDisk(), value);
        // Writing through the link would have overwritten this text; through the dangling link it
        // would have created "precious-none".
        EXPECT_EQ(readFile(outsideFile), "precious");
        EXPECT_FALSE(fs::exists(outside_.file("precious-none")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(tempPath())));
    }
    EXPECT_EQ(linesWith(log_, "cannot save"), 0u);
}

TEST_F(InTheWay, FolderAsTheTempFileIsMovedAsideAndSavingGoesOn) {
    // The folder is not empty, so neither a simple remove nor a rename of a file over it can clear
    // the path.
    fs::create_directories(tempPath() + "/inner");
    writeFile(tempPath() + "/inner/kept", "kept");
    saveCounter(3);
    EXPECT_EQ(counterOnDisk(), 3);
    EXPECT_EQ(readFile(tempPath() + ".damaged-1/inner/kept"), "kept");
    EXPECT_EQ(linesWith(log_, "a folder stood at " + tempPath()), 1u);
    saveCounter(4);
    EXPECT_EQ(counterOnDisk(), 4);
}

TEST_F(InTheWay, KeptAsideFilesSurviveAndTheRecordStartsAnew) {
    const std::string main = fileWithBody("{\"counter\":1}");
    const std::string backup = fileWithBody("{\"counter\":2}");
    writeFile(mainPath(), main);
    writeFile(mainPath() + ".bak", backup);
    writeFile(mainPath() + ".damaged-1", "older damage");
    {
        rt::FileStore store(folder_.path(), log_);
        rt::Record& record = store.open("rec");
        // Main file and backup are numbered separately: ".damaged-1" is taken for the main file,
        // so it becomes ".damaged-2", while the backup gets its own ".damaged-1".
        EXPECT_TRUE(record.keepAside());
        EXPECT_FALSE(record.keepAside());  // kept once
        record.set("counter", 9);
        record.flush();
        record.flush();
    }
    // Leaving the scope destroyed the store, which finishes its writes, so the files can be read
    // without waitIdle.
    EXPECT_EQ(counterOnDisk(), 9);
    EXPECT_EQ(readFile(mainPath() + ".damaged-1"), "older damage");
    EXPECT_EQ(readFile(mainPath() + ".damaged-2"), main);
    EXPECT_EQ(readFile(mainPath() + ".bak.damaged-1"), backup);
    // The second flush made the first one the backup; the old backup was never replaced.
    EXPECT_NE(readFile(mainPath() + ".bak"), backup);
    EXPECT_EQ(linesWith(log_, "is started anew"), 2u);
}

TEST_F(InTheWay, ControlCharactersInPathsStayOnOneLogLine) {
    std::string odd = folder_.file("line\nbreak\x1b[31m");
    rt::FileStore store(odd, log_);
    // The store's constructor has already created the folder, which this write needs. The
    // unreadable content makes open log the path.
    writeFile(odd + "/rec.sav", "garbage");
    store.open("rec");
    bool found = false;
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
        // The doubled backslashes match the visible text \n and \x1b, not the control characters
        // themselves.
        found = found || line.find("line\\nbreak\\x1b[31m/rec.sav") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

}  // namespace
