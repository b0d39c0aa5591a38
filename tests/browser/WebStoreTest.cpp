// The browser's store keeps the disk store's rules over key files: the same bytes, the previous
// good state as the backup, damaged files moved aside and the backup loaded instead.

#include "runtime/browser/WebStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace {

using rt::Value;

// The bytes a save of one key holds.
std::string savedBytes(const std::string& key, int32_t value) {
    rt::Record::Entries entries;
    entries.emplace(key, Value(value));
    std::string body, header;
    rt::RecordCodec::encodeBody(entries, body);
    rt::RecordCodec::encodeHeader(body, header);
    return header + body;
}

std::optional<int32_t> loaded(rt::Record& record, const std::string& key) {
    const Value* v = record.get(key);
    if (!v || v->type() != Value::Type::Int) return std::nullopt;
    return v->rawInt();
}

class WebStoreTest : public ::testing::Test {
protected:
    // A store over the same files, as the next visit of the page makes.
    rt::WebStore& visit() {
        store.reset();
        store = std::make_unique<rt::WebStore>(files, log);
        return *store;
    }

    rt::Log log{rt::LogLevel::Off};
    rt::MemoryKeyFiles files;
    std::unique_ptr<rt::WebStore> store;
};

TEST_F(WebStoreTest, AFlushIsThereAtTheNextVisitWithThePreviousStateAsItsBackup) {
    rt::Record& first = visit().open("rec");
    first.set("n", Value(int32_t{1}));
    first.flush();
    first.set("n", Value(int32_t{2}));
    first.flush();

    EXPECT_EQ(files.read("rec.sav"), savedBytes("n", 2));
    EXPECT_EQ(files.read("rec.sav.bak"), savedBytes("n", 1));
    EXPECT_EQ(loaded(visit().open("rec"), "n"), 2);
}

struct LoadCase {
    // gtest prints a case by its name.
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

    const char* name;
    std::optional<std::string> main;
    std::optional<std::string> backup;
    std::optional<int32_t> expected;
    // Keys that hold what was damaged afterwards.
    std::vector<std::string> aside;
};

class WebStoreLoad : public WebStoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(WebStoreLoad, FallsBackAndMovesTheDamagedAside) {
    const LoadCase& c = GetParam();
    if (c.main) files.put("rec.sav", *c.main);
    if (c.backup) files.put("rec.sav.bak", *c.backup);

    EXPECT_EQ(loaded(visit().open("rec"), "n"), c.expected);
    for (const std::string& key : c.aside) EXPECT_TRUE(files.has(key)) << key;
    // A damaged main file never stays where it would be read again.
    if (c.main && !c.expected.has_value()) {
        EXPECT_FALSE(files.has("rec.sav"));
    }
}

const std::string GOOD_MAIN = savedBytes("n", 7);
const std::string GOOD_BACKUP = savedBytes("n", 6);
// The right length and header, one byte of the body changed: the checksum tells.
const std::string BAD_SUM = [] {
    std::string bytes = savedBytes("n", 7);
    bytes[bytes.size() - 2] = '8';
    return bytes;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, WebStoreLoad,
    ::testing::Values(
        LoadCase{"Good", GOOD_MAIN, GOOD_BACKUP, 7, {}},
        LoadCase{"MainMissing", std::nullopt, GOOD_BACKUP, 6, {}},
        LoadCase{"MainGarbage", std::string("not a save"), GOOD_BACKUP, 6, {"rec.sav.damaged-1"}},
        LoadCase{"MainTruncated",
                 GOOD_MAIN.substr(0, GOOD_MAIN.size() - 3),
                 GOOD_BACKUP,
                 6,
                 {"rec.sav.damaged-1"}},
        LoadCase{"MainChecksum", BAD_SUM, GOOD_BACKUP, 6, {"rec.sav.damaged-1"}},
        LoadCase{"BothDamaged",
                 BAD_SUM,
                 std::string("x"),
                 std::nullopt,
                 {"rec.sav.damaged-1", "rec.sav.bak.damaged-1"}},
        LoadCase{"Nothing", std::nullopt, std::nullopt, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebStoreTest, ADamagedFileIsNeverPutOverOneMovedAsideBefore) {
    files.put("rec.sav.damaged-1", "older damage");
    files.put("rec.sav", "new damage");
    visit().open("rec");
    EXPECT_EQ(files.read("rec.sav.damaged-1"), "older damage");
    EXPECT_EQ(files.read("rec.sav.damaged-2"), "new damage");
}

TEST_F(WebStoreTest, LoadedFromTheBackupTheFirstFlushKeepsThatBackup) {
    files.put("rec.sav", "damaged");
    files.put("rec.sav.bak", GOOD_BACKUP);
    rt::Record& record = visit().open("rec");
    record.set("n", Value(int32_t{9}));
    record.flush();
    // Nothing known to be good stood at the main key: the backup is the last good state.
    EXPECT_EQ(files.read("rec.sav.bak"), GOOD_BACKUP);
    EXPECT_EQ(files.read("rec.sav"), savedBytes("n", 9));
}

TEST_F(WebStoreTest, AFailingWriteIsSaidOnceAndALaterFlushSavesAll) {
    rt::Log seen{rt::LogLevel::Off};
    rt::WebStore store(files, seen);
    rt::Record& record = store.open("rec");
    files.setFailing("quota exceeded");
    record.set("n", Value(int32_t{1}));
    record.flush();
    record.flush();
    EXPECT_FALSE(files.has("rec.sav"));
    std::vector<std::string> lines = seen.takeLines();
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("quota exceeded") != std::string::npos;
                            }),
              1);

    files.setFailing(std::nullopt);
    record.flush();
    EXPECT_EQ(files.read("rec.sav"), savedBytes("n", 1));
    EXPECT_TRUE(seen.contains("saving works again"));
}

TEST_F(WebStoreTest, ARecordStartedAnewKeepsWhatItWasLoadedFrom) {
    files.put("rec.sav", GOOD_MAIN);
    files.put("rec.sav.bak", GOOD_BACKUP);
    rt::Record& record = visit().open("rec");
    EXPECT_TRUE(record.keepAside());
    EXPECT_EQ(files.read("rec.sav.damaged-1"), GOOD_MAIN);
    EXPECT_EQ(files.read("rec.sav.bak.damaged-1"), GOOD_BACKUP);
    // Kept once: a second call has nothing left to keep.
    EXPECT_FALSE(record.keepAside());
}

TEST_F(WebStoreTest, ANameThatIsNoPlainFileNameStaysInMemory) {
    rt::Record& record = visit().open("../rec");
    record.set("n", Value(int32_t{1}));
    record.flush();
    EXPECT_TRUE(files.all().empty());
    EXPECT_EQ(files.writes(), 0);
}

}  // namespace
