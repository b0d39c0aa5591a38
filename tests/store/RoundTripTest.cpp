// What a flush writes comes back exactly from a new store on the same folder.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "StoreFiles.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

using rt::Value;
using store_test::TempFolder;

// Writes a record through one FileStore and reads it back through another on the same folder, so
// that only the file can carry the values across. A test gets its record from fresh, fills it and
// passes it to flushAndReload, which flushes, destroys the store and opens the name again.
// Destroying the store completes the write, so it must happen before the next load. The old record
// reference must not be used after that; tests go on with the returned one.
class RoundTrip : public ::testing::Test {
protected:
    rt::Record& fresh() {
        // The new store is built before the assignment destroys the old one. Callers that already
        // have a store reset it first, so two never work on the folder at once.
        store_ = std::make_unique<rt::FileStore>(folder_.path(), log_);
        return store_->open("rec");
    }
    // Flushes, drops the store and loads the record again from disk.
    rt::Record& flushAndReload(rt::Record& record) {
        record.flush();
        store_.reset();
        return fresh();
    }

    TempFolder folder_;
    rt::Log log_{rt::LogLevel::Off};
    // Declared last and so destroyed first: the writer finishes while the log and the folder still
    // exist.
    std::unique_ptr<rt::FileStore> store_;
};

TEST_F(RoundTrip, RealsKeepEveryBit) {
    const double reals[] = {std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            -0.0,
                            0.0,
                            1.0,
                            0.1,
                            -1e-300,
                            1e22,
                            std::numeric_limits<double>::min(),
                            123456789.125,
                            1.7e15 / 24.0};
    rt::Record& record = fresh();
    // The index is part of the key, r0 to r10, so the second loop can pair each loaded value with
    // its original.
    for (size_t i = 0; i < std::size(reals); ++i) record.set("r" + std::to_string(i), reals[i]);
    rt::Record& loaded = flushAndReload(record);
    for (size_t i = 0; i < std::size(reals); ++i) {
        SCOPED_TRACE(reals[i]);
        const Value* v = loaded.get("r" + std::to_string(i));
        ASSERT_NE(v, nullptr);
        // A whole real must not come back as an integer.
        ASSERT_EQ(v->type(), Value::Type::Real);
        // Compares bits because -0.0 == 0.0 is true; a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<uint64_t>(v->rawReal()), std::bit_cast<uint64_t>(reals[i]));
    }
}

TEST_F(RoundTrip, IntegersKeepTheirTypeAndRange) {
    const int32_t ints[] = {std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max(), 0, -1, 1};
    rt::Record& record = fresh();
    for (size_t i = 0; i < std::size(ints); ++i) record.set("i" + std::to_string(i), ints[i]);
    rt::Record& loaded = flushAndReload(record);
    for (size_t i = 0; i < std::size(ints); ++i) {
        const Value* v = loaded.get("i" + std::to_string(i));
        ASSERT_NE(v, nullptr);
        // The type is asserted first, so rawInt is read only from a value that really is an
        // integer.
        ASSERT_EQ(v->type(), Value::Type::Int);
        EXPECT_EQ(v->rawInt(), ints[i]);
    }
}

TEST_F(RoundTrip, NestedArraysKeepShapeAndTypes) {
    auto inner = std::make_shared<rt::Array>(rt::Array{Value(1), Value(2.5), Value()});
    auto empty = std::make_shared<rt::Array>();
    auto deeper = std::make_shared<rt::Array>(rt::Array{Value(empty)});
    // The value is [[1, 2.5, none], [[]], -7]: mixed types, an empty array two levels down and a
    // number after the arrays.
    Value nested(std::make_shared<rt::Array>(rt::Array{Value(inner), Value(deeper), Value(-7)}));
    rt::Record& record = fresh();
    record.set("nested", nested);
    record.set("grid", Value::makeArray(13, store_test::intArray(3, 2)));
    rt::Record& loaded = flushAndReload(record);
    // The loaded arrays are different objects, so this equality has to compare contents, not
    // handles.
    EXPECT_TRUE(*loaded.get("nested") == nested);
    EXPECT_TRUE(*loaded.get("grid") == Value::makeArray(13, store_test::intArray(3, 2)));
    // Follows nested[0][1], the 2.5, and checks its type directly instead of leaving that to the
    // equality above.
    EXPECT_EQ((*loaded.get("nested")->array())[0].array()->at(1).type(), Value::Type::Real);
}

TEST_F(RoundTrip, ArrayChangedThroughItsHandleAfterSetIsWritten) {
    rt::Record& record = fresh();
    rt::ArrayRef souchi = Value::makeArray(13).array();
    rt::ArrayRef grid = Value::makeArray(13, store_test::intArray(3, 0)).array();
    // The record keeps the same array object as the handle, so the changes made below without
    // another set must still reach the file.
    record.set("souchiNumArray", Value(souchi));
    record.set("floorItemBuyFlgArray", Value(grid));
    (*souchi)[12] = Value(int32_t{41});
    (*(*grid)[4].array())[2] = Value(int32_t{1});
    rt::Record& loaded = flushAndReload(record);
    EXPECT_EQ(loaded.get("souchiNumArray")->array()->at(12).rawInt(), 41);
    EXPECT_EQ(loaded.get("floorItemBuyFlgArray")->array()->at(4).array()->at(2).rawInt(), 1);
}

TEST_F(RoundTrip, FlushWritesTheStateAtTheMomentOfTheCall) {
    rt::Record& record = fresh();
    rt::ArrayRef counts = Value::makeArray(13).array();
    record.set("counts", Value(counts));
    record.set("money", 10.0);
    record.flush();
    // Changes after the flush are not on disk until the next one.
    (*counts)[0] = Value(int32_t{5});
    // No flush follows, so neither waitIdle nor the destruction of the store may write this. The
    // reload must find 10.0, not 20.0.
    record.set("money", 20.0);
    store_->waitIdle();
    store_.reset();
    rt::Record& loaded = fresh();
    EXPECT_EQ(loaded.get("counts")->array()->at(0).rawInt(), 0);
    EXPECT_EQ(loaded.get("money")->rawReal(), 10.0);
}

TEST_F(RoundTrip, ValuesJsonCannotHoldComeBackAsNone) {
    rt::Record& record = fresh();
    record.set("nan", std::numeric_limits<double>::quiet_NaN());
    record.set("inf", std::numeric_limits<double>::infinity());
    record.set("-inf", -std::numeric_limits<double>::infinity());
    record.set("none", Value());
    record.set(
        "row",
        Value(std::make_shared<rt::Array>(rt::Array{Value(1), Value(std::nan("")), Value(3)})));
    rt::Record& loaded = flushAndReload(record);
    for (const char* key : {"nan", "inf", "-inf", "none"}) {
        // Presence is checked apart from the value: the key must survive with none in it, not
        // vanish.
        ASSERT_TRUE(loaded.has(key)) << key;
        EXPECT_TRUE(loaded.get(key)->isNone()) << key;
    }
    const rt::Array& row = *loaded.get("row")->array();
    // The NaN keeps its slot as none. If it were dropped, the row would have two elements and 3
    // would move to index 1.
    ASSERT_EQ(row.size(), 3u);
    EXPECT_TRUE(row[1].isNone());
    EXPECT_EQ(row[2].rawInt(), 3);
}

TEST_F(RoundTrip, KeysOfAnyTextComeBackAndInvalidUtf8IsLeftOutOnce) {
    // The explicit length 6 covers c, t, l and three control characters. The empty string is a
    // valid key too.
    const std::string keys[] = {"粒", "quote\"back\\slash", std::string("ctl\x01\n\t", 6), ""};
    rt::Record& record = fresh();
    for (const std::string& key : keys) record.set(key, Value(int32_t{1}));
    // The byte 0xff never occurs in UTF-8, so this key cannot be written; the other keys must be
    // saved all the same.
    record.set("bad\xff", Value(int32_t{2}));
    record.flush();
    record.flush();
    // This is the third flush with the bad key, yet the log may hold just one warning about it.
    rt::Record& loaded = flushAndReload(record);
    for (const std::string& key : keys) EXPECT_TRUE(loaded.has(key)) << key;
    EXPECT_FALSE(loaded.has("bad\xff"));
    size_t warnings = 0;
    for (const std::string& line : log_.lines()) warnings += line.find("UTF-8") != line.npos;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(RoundTrip, ArrayHoldingItsOwnHandleIsCutAtTheDepthLimit) {
    rt::Record& record = fresh();
    auto loop = std::make_shared<rt::Array>(rt::Array{Value(1)});
    // The array is now [1, itself], so following index 1 never ends and a writer without a depth
    // limit would not stop.
    loop->push_back(Value(loop));
    record.set("loop", Value(loop));
    rt::Record& loaded = flushAndReload(record);
    loop->clear();  // break the cycle so the handle is freed
    const Value* v = loaded.get("loop");
    // Each step goes through index 1 into the next copy. The arrays at depths 1 to MAX_ARRAY_DEPTH
    // are real, and the slot after the last one holds none.
    for (int depth = 1; depth <= rt::MAX_ARRAY_DEPTH; ++depth) {
        ASSERT_EQ(v->type(), Value::Type::Array) << depth;
        v = &v->array()->at(1);
    }
    EXPECT_TRUE(v->isNone());
}

TEST_F(RoundTrip, GameSizedRecordComesBackEqual) {
    rt::Record& record = fresh();
    store_test::fillGameSized(record, 77);
    rt::Record::Entries expected;
    // The copy is needed because the reload destroys the original record, and deep because a plain
    // copy would share its arrays.
    for (const auto& [key, value] : record.entries()) expected.emplace(key, value.deepCopy());
    rt::Record& loaded = flushAndReload(record);
    EXPECT_EQ(loaded.entries(), expected);
}

// The bytes an earlier build wrote, checksum and all, still load.
TEST_F(RoundTrip, FileOfAnEarlierBuildLoads) {
    // The header is spelled out instead of made by fileWithBody, which uses the current encoder
    // and would follow a change of format unnoticed. The body is 36 bytes, matching the header, so
    // it cannot be edited alone.
    store_test::writeFile(folder_.file("rec.sav"),
                          "RTSTORE 1 36 3b13ae9b\n{\"money\":1.5,\"souchiNumArray\":[3,0]}");
    rt::Record& record = fresh();
    ASSERT_TRUE(record.has("money") && record.has("souchiNumArray"));
    EXPECT_EQ(record.get("money")->number(), 1.5);
    ASSERT_TRUE(record.get("souchiNumArray")->array());
    EXPECT_EQ(record.get("souchiNumArray")->array()->size(), 2u);
}

}  // namespace
