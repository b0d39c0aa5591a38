// The writer thread, the backup, write failures, record names and the save folder.

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "StoreFiles.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

using rt::Value;
using store_test::readFile;
using store_test::TempFolder;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives a FileStore over a real temporary folder: a test sets values in a Record, flushes it,
// waits for the writer and then decodes the resulting files directly, without going through the
// store. The wait, or the end of the store's life, has to come before a file is read, because
// flush returns before the bytes are on disk. Behaviour that leaves no file to inspect, such as a
// refused name or a failed write, is checked by counting log lines. Here -1 stands for a file that
// is missing, unreadable or without a counter.
int32_t counterIn(const std::string& file) {
    rt::RecordCodec::Decoded decoded = rt::RecordCodec::decode(readFile(file));
    if (!decoded.ok() || !decoded.entries.count("counter")) return -1;
    return decoded.entries.at("counter").rawInt();
}

// Counts lines, not occurrences: the comparison adds 0 or 1, so a line holding the fragment twice
// still counts once.
size_t linesWith(const rt::Log& log, const std::string& fragment) {
    size_t n = 0;
    for (const std::string& line : log.lines()) n += line.find(fragment) != line.npos;
    return n;
}

// Stores are locals of the test bodies, so they are destroyed before log_ and folder_, which their
// writers still use. The log keeps its lines even at level Off, and the counts rely on that.
class FileStoreTest : public ::testing::Test {
protected:
    std::string mainPath() const { return folder_.file("rec.sav"); }
    std::string backupPath() const { return folder_.file("rec.sav.bak"); }

    TempFolder folder_;
    rt::Log log_{rt::LogLevel::Off};
};

TEST_F(FileStoreTest, BackupHoldsThePreviousFlush) {
    rt::FileStore store(folder_.path(), log_);
    rt::Record& record = store.open("rec");
    for (int32_t i = 1; i <= 3; ++i) {
        record.set("counter", i);
        record.flush();
        // Waiting inside the loop gives each flush its own write. Without it flushes could merge,
        // and the backup might hold 1 or not exist.
        store.waitIdle();
    }
    EXPECT_EQ(counterIn(mainPath()), 3);
    EXPECT_EQ(counterIn(backupPath()), 2);
    EXPECT_FALSE(fs::exists(folder_.file("rec.sav.tmp")));
}

TEST_F(FileStoreTest, FlushesArrivingDuringAWriteBecomeOneWriteOfTheNewest) {
    // The delay has to be well above the 50ms sleep below, so that flushes 2 to 4 arrive while
    // write 1 is still under way.
    rt::FileStore store(folder_.path(), log_, {.writeDelay = 300ms});
    rt::Record& record = store.open("rec");
    record.set("counter", 1);
    record.flush();
    // Let the writer take flush 1 and sit in its slow write.
    std::this_thread::sleep_for(50ms);
    for (int32_t i = 2; i <= 4; ++i) {
        record.set("counter", i);
        record.flush();
    }
    store.waitIdle();
    EXPECT_EQ(counterIn(mainPath()), 4);
    // Had 2 and 3 been written, 3 would be the backup.
    EXPECT_EQ(counterIn(backupPath()), 1);
}

TEST_F(FileStoreTest, DestructorWaitsForPendingWrites) {
    {
        // There is no waitIdle here on purpose. If the destructor dropped the delayed write, no
        // file would exist and counterIn would return -1.
        rt::FileStore store(folder_.path(), log_, {.writeDelay = 50ms});
        rt::Record& record = store.open("rec");
        record.set("counter", 9);
        record.flush();
    }
    EXPECT_EQ(counterIn(mainPath()), 9);
}

TEST_F(FileStoreTest, BoundedWaitGivesUpOnASlowDiskAndTheWriteStillLands) {
    rt::FileStore store(folder_.path(), log_, {.writeDelay = 1s});
    rt::Record& record = store.open("rec");
    EXPECT_TRUE(store.waitIdleFor(0ms));  // nothing asked yet
    record.set("counter", 3);
    record.flush();
    // Giving up after 20ms does not cancel the write. The 30s of the next call is only a ceiling
    // for a write delayed by 1s.
    EXPECT_FALSE(store.waitIdleFor(20ms));
    EXPECT_TRUE(store.waitIdleFor(30s));
    EXPECT_EQ(counterIn(mainPath()), 3);
}

TEST_F(FileStoreTest, RecordsOfOneStoreHaveTheirOwnFiles) {
    rt::FileStore store(folder_.path(), log_);
    store.open("a").set("counter", 1);
    store.open("b").set("counter", 2);
    // Opening a name again must give the record already filled above; a new one would be flushed
    // without its counter.
    store.open("a").flush();
    store.open("b").flush();
    store.waitIdle();
    EXPECT_EQ(counterIn(folder_.file("a.sav")), 1);
    EXPECT_EQ(counterIn(folder_.file("b.sav")), 2);
}

TEST_F(FileStoreTest, FailingWritesAreLoggedOnceAndRecover) {
    rt::FileStore store(folder_.path(), log_);
    rt::Record& record = store.open("rec");
    // A non-empty folder where the file should go: the rename over it fails.
    fs::create_directories(mainPath() + "/blocker");
    // Each round waits, so five separate writes fail and yet only one line is logged.
    for (int32_t i = 1; i <= 5; ++i) {
        record.set("counter", i);
        record.flush();
        store.waitIdle();
    }
    EXPECT_EQ(linesWith(log_, "cannot save record 'rec'"), 1u);
    fs::remove_all(mainPath());
    // Nothing is set again: the record still holds 5 after the failures, so this flush alone
    // brings the file up to date.
    record.flush();
    store.waitIdle();
    EXPECT_EQ(counterIn(mainPath()), 5);
    EXPECT_EQ(linesWith(log_, "saved again"), 1u);
}

TEST_F(FileStoreTest, MissingFolderIsCreated) {
    std::string nested = folder_.file("x/y/morunda");
    rt::FileStore store(nested, log_);
    EXPECT_TRUE(fs::is_directory(nested));
    // Removed behind the store's back, it is made again at the next write.
    fs::remove_all(folder_.file("x"));
    store.open("rec").flush();
    store.waitIdle();
    EXPECT_TRUE(fs::exists(nested + "/rec.sav"));
}

TEST_F(FileStoreTest, FolderThatCannotBeCreatedIsLogged) {
    // A regular file as the parent makes creation fail whatever the user's permissions are.
    store_test::writeFile(folder_.file("file"), "x");
    rt::FileStore store(folder_.file("file/sub"), log_);
    EXPECT_EQ(linesWith(log_, "cannot create the folder"), 1u);
    rt::Record& record = store.open("rec");
    record.set("counter", 1);
    record.flush();
    store.waitIdle();
    EXPECT_EQ(record.get("counter")->rawInt(), 1);
}

TEST_F(FileStoreTest, NamesThatAreNotPlainStayInMemory) {
    // The save folder is one level down, so "../escape" would land in folder_, where the test can
    // look for it.
    rt::FileStore store(folder_.file("inner"), log_);
    for (const char* name : {"../escape", "a/b", "", ".hidden", "x y"}) {
        rt::Record& record = store.open(name);
        // Each name is opened twice but warned about once, which gives five lines for five names.
        EXPECT_EQ(&store.open(name), &record);
        record.set("counter", 1);
        record.flush();
    }
    store.waitIdle();
    EXPECT_FALSE(fs::exists(folder_.file("escape.sav")));
    EXPECT_TRUE(fs::is_empty(folder_.file("inner")));
    EXPECT_EQ(linesWith(log_, "not a plain file name"), 5u);
}

TEST_F(FileStoreTest, EmptyFolderKeepsRecordsInMemory) {
    rt::FileStore store("", log_);
    rt::Record& record = store.open("rec");
    record.set("counter", 1);
    record.flush();
    store.waitIdle();
    EXPECT_EQ(linesWith(log_, "no save folder"), 1u);
}

TEST(SaveDir, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/u", "/data/morunda"},
        {nullptr, "/home/u", "/home/u/.local/share/morunda"},
        {"", "/home/u", "/home/u/.local/share/morunda"},
        // A relative XDG_DATA_HOME is to be ignored.
        {"rel/data", "/home/u", "/home/u/.local/share/morunda"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::saveDirFrom(c.xdg, c.home), c.expected);
    // Without HOME the user database answers; it never gives a relative folder.
    std::string fallback = rt::saveDirFrom(nullptr, nullptr);
    // With both null the answer depends on the machine's user entry, so only its form can be
    // checked.
    EXPECT_TRUE(fallback.empty() || fallback.starts_with("/"));
}

}  // namespace
