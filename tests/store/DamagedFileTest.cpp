// Loading trusts nothing: damaged files fall back to the backup, then to an empty record, and
// are moved aside; odd values inside a good file load as None.

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "StoreFiles.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"
#include "runtime/store/MemoryStore.hpp"

namespace {

using rt::Value;
using store_test::fileWithBody;
using store_test::readFile;
using store_test::TempFolder;
using store_test::writeFile;
namespace fs = std::filesystem;

// Puts damaged, missing and odd files into a temporary folder, opens them through FileStore, and
// checks the entries that come out, where the files end up and what was logged. The two good files
// are built from different seeds, 1 for the main file and 2 for the backup, so entries equal to
// those of seed 2 prove that the backup was read. load uses a new store each time and keeps the
// log lines of that load. Tests with several cases clear the folder in between, so that file
// numbers and line counts start afresh.
rt::Record::Entries gameSizedEntries(int32_t seed) {
    rt::MemoryStore memory;
    rt::Record& record = memory.open("rec");
    store_test::fillGameSized(record, seed);
    rt::Record::Entries entries;
    // Values can share their arrays, so deep copies keep the result apart from the record in the
    // memory store.
    for (const auto& [key, value] : record.entries()) entries.emplace(key, value.deepCopy());
    return entries;
}

// The bytes of a real save file of a game-sized record.
std::string gameSizedFile(int32_t seed) {
    rt::Log log(rt::LogLevel::Off);
    TempFolder folder;
    {
        // The store is destroyed at the end of this block, and the read after it relies on the
        // write being finished by then.
        rt::FileStore store(folder.path(), log);
        rt::Record& record = store.open("rec");
        store_test::fillGameSized(record, seed);
        record.flush();
    }
    return readFile(folder.file("rec.sav"));
}

std::string randomBytes(size_t n, unsigned seed) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// Works on its own copy, so the good file stays as it was. The position must lie inside the
// string, as the access is not checked.
std::string withByte(std::string bytes, size_t at, char c) {
    bytes[at] = c;
    return bytes;
}

// A line counts once if it holds both texts, however often they occur in it.
size_t linesWith(const std::vector<std::string>& lines, const std::string& a,
                 const std::string& b) {
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(a) != line.npos && line.find(b) != line.npos;
    return n;
}

class DamagedFile : public ::testing::Test {
protected:
    std::string mainPath() const { return folder_.file("rec.sav"); }
    std::string backupPath() const { return folder_.file("rec.sav.bak"); }
    // The first file moved aside is rec.sav.damaged-1, and the number goes up from there.
    std::string asidePath(int n) const { return mainPath() + ".damaged-" + std::to_string(n); }

    // Loads the record from a new store; the log lines of the load go to lines_.
    rt::Record::Entries load() {
        rt::Record::Entries entries;
        {
            // The store is gone before the log lines are taken, so anything it logs while closing
            // is included.
            rt::FileStore store(folder_.path(), log_);
            entries = store.open("rec").entries();
        }
        lines_ = log_.takeLines();
        return entries;
    }

    // Removes files moved aside as well, so the next one is number 1 again, and drops the log
    // lines so far, so the next counts start at zero.
    void clearFolder() {
        for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove_all(entry);
        log_.takeLines();
    }

    TempFolder folder_;
    rt::Log log_{rt::LogLevel::Off};
    std::vector<std::string> lines_;
    const std::string good_ = gameSizedFile(1);
    const std::string backup_ = gameSizedFile(2);
};

// make gets the good file and returns the damaged one; cases that build their bytes from nothing
// ignore it. reason is a piece of text that must stand in the log line about the main file.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string& good)> make;
    const char* reason;
};

// Doubles "0," until it has at least 20,000,000 characters and cuts it to 19,999,999, which drops
// the last comma and leaves ten million zeros. The JSON is well formed, so its size is the only
// ground for refusing it.
std::string tenMillionElements() {
    const size_t count = 10'000'000;
    std::string elements = "0,";
    while (elements.size() < 2 * count) elements += elements;
    elements.resize(2 * count - 1);
    return fileWithBody("{\"souchiNumArray\":[" + elements + "]}");
}

// In "RTSTORE 1" byte 8 is the version digit, which is why two cases overwrite it. The checksum
// case flips one bit near the end and leaves the length alone, so nothing but the checksum can
// give it away.
const DamageCase DAMAGE_CASES[] = {
    {"empty", [](const std::string&) { return std::string(); }, "empty"},
    {"random bytes", [](const std::string&) { return randomBytes(3000, 7); }, "not a save file"},
    {"other magic", [](const std::string& g) { return withByte(g, 0, 'X'); }, "not a save file"},
    {"header line never ends",
     [](const std::string&) { return std::string("RTSTORE 1 100 00000000"); }, "cut short"},
    {"version not a number", [](const std::string& g) { return withByte(g, 8, 'x'); }, "malformed"},
    {"negative length", [](const std::string&) { return std::string("RTSTORE 1 -5 00000000\n"); },
     "malformed"},
    {"unknown version", [](const std::string& g) { return withByte(g, 8, '9'); },
     "format version 9"},
    {"checksum mismatch",
     [](const std::string& g) { return withByte(g, g.size() - 20, g[g.size() - 20] ^ 1); },
     "checksum"},
    {"bytes past the body", [](const std::string& g) { return g + "\n"; }, "past the body"},
    {"body cut inside", [](const std::string&) { return fileWithBody("{\"a\":[1,"); }, "not valid"},
    {"NaN literal", [](const std::string&) { return fileWithBody("{\"money\":NaN}"); },
     "not valid"},
    {"real past the double range",
     [](const std::string&) { return fileWithBody("{\"money\":1e400}"); }, "not valid"},
    {"invalid UTF-8", [](const std::string&) { return fileWithBody("{\"a\xff\":1}"); },
     "not valid"},
    {"array body", [](const std::string&) { return fileWithBody("[1,2,3]"); }, "not an object"},
    {"number body", [](const std::string&) { return fileWithBody("5"); }, "not an object"},
    {"ten million elements", [](const std::string&) { return tenMillionElements(); }, "too large"},
};

TEST_F(DamagedFile, EachDamageFallsBackAndIsMovedAside) {
    for (const DamageCase& c : DAMAGE_CASES) {
        const std::string damaged = c.make(good_);
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with backup" : ", no backup"));
            clearFolder();
            writeFile(mainPath(), damaged);
            if (withBackup) writeFile(backupPath(), backup_);

            rt::Record::Entries loaded = load();

            // Without a backup the record starts empty, and opening it still succeeds.
            EXPECT_EQ(loaded, withBackup ? gameSizedEntries(2) : rt::Record::Entries{});
            EXPECT_FALSE(fs::exists(mainPath()));
            // The damaged bytes must be kept whole under the new name, not merely removed.
            EXPECT_TRUE(readFile(asidePath(1)) == damaged);
            // The space after the path keeps lines about longer names, such as rec.sav.bak, out of
            // the count.
            EXPECT_EQ(linesWith(lines_, mainPath() + " ", "damaged"), 1u);
            EXPECT_EQ(linesWith(lines_, mainPath() + " ", c.reason), 1u);
            if (withBackup) {
                EXPECT_TRUE(readFile(backupPath()) == backup_);
            }
        }
    }
}

TEST_F(DamagedFile, TruncatedAtEveryLengthLoadsTheBackup) {
    const rt::Record::Entries expected = gameSizedEntries(2);
    // Guards the loop below, which would prove little on a tiny file.
    ASSERT_GT(good_.size(), 1000u);
    // Runs from the empty file up to one byte short of the whole. The checks inside are ASSERTs,
    // so the first bad length stops the test instead of thousands being reported.
    for (size_t length = 0; length < good_.size(); ++length) {
        SCOPED_TRACE(length);
        clearFolder();
        writeFile(mainPath(), good_.substr(0, length));
        writeFile(backupPath(), backup_);
        ASSERT_EQ(load(), expected);
        ASSERT_TRUE(fs::exists(asidePath(1)));
    }
}

TEST_F(DamagedFile, BothDamagedStartsEmptyAndMovesBothAside) {
    writeFile(mainPath(), "garbage");
    writeFile(backupPath(), good_.substr(0, 100));
    EXPECT_TRUE(load().empty());
    EXPECT_TRUE(readFile(asidePath(1)) == "garbage");
    // The backup is numbered under its own name, so the two files do not compete for one.
    EXPECT_TRUE(readFile(backupPath() + ".damaged-1") == good_.substr(0, 100));
    EXPECT_EQ(linesWith(lines_, mainPath() + " ", "damaged"), 1u);
    EXPECT_EQ(linesWith(lines_, backupPath() + " ", "damaged"), 1u);
}

TEST_F(DamagedFile, MissingMainFileLoadsTheBackupAndMovesNothing) {
    writeFile(backupPath(), backup_);
    EXPECT_EQ(load(), gameSizedEntries(2));
    EXPECT_TRUE(readFile(backupPath()) == backup_);
    // A missing file is not damage: nothing is moved and nothing is logged as damaged.
    EXPECT_EQ(linesWith(lines_, "damaged", ""), 0u);
}

TEST_F(DamagedFile, EarlierDamagedFilesAreNeverOverwritten) {
    writeFile(asidePath(1), "first");
    writeFile(asidePath(2), "second");
    writeFile(mainPath(), "third");
    // Numbers 1 and 2 are taken, so this load has to go on to 3. Its entries do not matter here.
    load();
    EXPECT_EQ(readFile(asidePath(1)), "first");
    EXPECT_EQ(readFile(asidePath(2)), "second");
    EXPECT_EQ(readFile(asidePath(3)), "third");
}

TEST_F(DamagedFile, FolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(mainPath());
    writeFile(backupPath(), backup_);
    EXPECT_EQ(load(), gameSizedEntries(2));
    // The folder itself is renamed, so it is still a folder under the new name.
    EXPECT_TRUE(fs::is_directory(asidePath(1)));
    EXPECT_EQ(linesWith(lines_, mainPath() + " ", "not a regular file"), 1u);
}

TEST_F(DamagedFile, FirstSaveAfterAFallbackKeepsTheBackup) {
    writeFile(mainPath(), "garbage");
    writeFile(backupPath(), backup_);
    {
        rt::FileStore store(folder_.path(), log_);
        rt::Record& record = store.open("rec");
        record.set("money", 5.0);
        record.flush();
    }
    // The good backup must not be replaced by the damaged file nor by the new state.
    EXPECT_TRUE(readFile(backupPath()) == backup_);
    // The value comes from the newly saved main file, and 5.0 is still a real after the reload,
    // not an integer.
    EXPECT_EQ(load().at("money").rawReal(), 5.0);
}

Value array(std::initializer_list<Value> values) {
    return Value(std::make_shared<rt::Array>(values));
}

// A depth of 2 gives "[[1]]", the text that nestedValue(2, Value(1)) describes as a value.
std::string nestedJson(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + "1" +
           std::string(static_cast<size_t>(depth), ']');
}

// `inner` wrapped in `depth` arrays.
Value nestedValue(int depth, Value inner) {
    Value v = std::move(inner);
    for (int i = 0; i < depth; ++i) v = array({v});
    return v;
}

// The comma goes before each element but the first, so 3 gives "[0,0,0]".
std::string zeros(size_t n) {
    std::string s = "[";
    for (size_t i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s + "]";
}

TEST_F(DamagedFile, OddValuesInAGoodFileLoadAsNone) {
    struct Case {
        std::string json;
        Value expected;
    };
    // Integers load only within the 32-bit range: 2147483648 becomes None and does not turn into a
    // real, while 1e23 is written as a real and loads as one. An array that is too long or too
    // deep is lost alone, and its neighbours stay. In the case with 5, the outer array uses one
    // level, so the first element keeps one level less before None.
    const Case cases[] = {
        {"\"text\"", Value()},
        {"true", Value()},
        {"null", Value()},
        {"{\"x\":[1,{\"y\":2}]}", Value()},
        {"2147483647", Value(int32_t{2147483647})},
        {"-2147483648", Value(int32_t{-2147483647 - 1})},
        {"2147483648", Value()},
        {"-2147483649", Value()},
        {"18446744073709551616", Value()},
        {"-99999999999999999999999", Value()},
        {"1e23", Value(1e23)},
        {"1.5", Value(1.5)},
        {"[1,\"a\",true,null,{},[2]]",
         array({Value(int32_t{1}), Value(), Value(), Value(), Value(), array({Value(2)})})},
        // The array past the depth limit is the element that reads as None.
        {nestedJson(rt::MAX_ARRAY_DEPTH), nestedValue(rt::MAX_ARRAY_DEPTH, Value(1))},
        {nestedJson(rt::MAX_ARRAY_DEPTH + 1), nestedValue(rt::MAX_ARRAY_DEPTH, Value())},
        {"[" + nestedJson(rt::MAX_ARRAY_DEPTH) + ",5]",
         array({nestedValue(rt::MAX_ARRAY_DEPTH - 1, Value()), Value(5)})},
        {zeros(rt::MAX_ARRAY_LENGTH), Value::makeArray(rt::MAX_ARRAY_LENGTH)},
        {zeros(rt::MAX_ARRAY_LENGTH + 1), Value()},
        {"[" + zeros(rt::MAX_ARRAY_LENGTH + 1) + ",7]", array({Value(), Value(7)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 60));
        clearFolder();
        // The odd value stands between two good ones, so a reader that loses its place on it would
        // also lose "after".
        writeFile(mainPath(), fileWithBody("{\"before\":1,\"k\":" + c.json + ",\"after\":2}"));
        rt::Record::Entries loaded = load();
        // None is kept as an entry: the key is still there and the count stays 3.
        ASSERT_EQ(loaded.size(), 3u);
        EXPECT_TRUE(loaded.at("k") == c.expected);
        EXPECT_EQ(loaded.at("after").rawInt(), 2);
        // An odd value does not make the file damaged, so it stays in place and nothing is logged.
        EXPECT_TRUE(fs::exists(mainPath()));
        EXPECT_EQ(linesWith(lines_, "damaged", ""), 0u);
    }
}

}  // namespace
