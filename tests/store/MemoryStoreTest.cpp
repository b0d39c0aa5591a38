// The disk-less store keeps what each flush would have written.

#include <limits>

#include <gtest/gtest.h>

#include "runtime/store/MemoryStore.hpp"

namespace {

using rt::Value;

// Checks that a MemoryStore takes a snapshot at flush: relaunched gives a store that starts from
// the flushed values, while later changes to the record or its arrays stay behind.
TEST(MemoryStore, RelaunchSeesOnlyWhatWasFlushed) {
    rt::MemoryStore store;
    rt::Record& record = store.open("rec");
    rt::ArrayRef row = Value::makeArray(13).array();
    record.set("row", Value(row));
    record.set("money", 1.0);
    record.flush();
    record.set("money", 2.0);
    (*row)[0] = Value(int32_t{3});

    EXPECT_EQ(store.flushCount("rec"), 1);
    EXPECT_EQ(store.flushCount("other"), 0);
    auto next = store.relaunched();
    const rt::Record& loaded = next->open("rec");
    EXPECT_EQ(loaded.get("money")->rawReal(), 1.0);
    EXPECT_EQ(loaded.get("row")->array()->at(0).rawInt(), 0);
    // A shared array would let changes made before the relaunch leak into the loaded record.
    EXPECT_NE(loaded.get("row")->array(), row);
}

TEST(MemoryStore, FlushedValuesAreWhatAFileWouldHold) {
    rt::MemoryStore store;
    rt::Record& record = store.open("rec");
    record.set("nan", std::numeric_limits<double>::quiet_NaN());
    record.set("whole", 3.0);
    // Setting values alone stores nothing; they appear only after flush.
    EXPECT_TRUE(store.flushed("rec").empty());
    record.flush();
    rt::Record::Entries flushed = store.flushed("rec");
    // NaN turns into none, as in a file, while 3.0 stays a real.
    EXPECT_TRUE(flushed.at("nan").isNone());
    EXPECT_EQ(flushed.at("whole").type(), Value::Type::Real);
}

// Held flushes reach the store as one, with what the record holds when the last hold ends.
TEST(MemoryStore, HeldFlushesGoOutOnceAtTheLastRelease) {
    rt::MemoryStore store;
    rt::Record& record = store.open("rec");
    record.holdFlushes();
    record.set("soundNg", int32_t{0});
    record.flush();
    record.holdFlushes();
    record.set("initFlg", int32_t{1});
    record.flush();
    record.releaseFlushes();
    EXPECT_EQ(store.flushCount("rec"), 0);
    record.releaseFlushes();
    EXPECT_EQ(store.flushCount("rec"), 1);
    EXPECT_EQ(store.flushed("rec").count("initFlg"), 1u);

    // Nothing asked meanwhile: nothing written; flushes go out at once again.
    record.holdFlushes();
    record.releaseFlushes();
    record.releaseFlushes();
    EXPECT_EQ(store.flushCount("rec"), 1);
    record.flush();
    EXPECT_EQ(store.flushCount("rec"), 2);
}

}  // namespace
