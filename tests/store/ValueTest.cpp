// The value type's own rules: null handles, deep copies, comparison, number access.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "runtime/Store.hpp"
#include "runtime/store/MemoryStore.hpp"

namespace {

using rt::Value;

// A Value built from a null array handle counts as None, not as an array that happens to be
// missing, so isNone() is enough to rule out a null array().
TEST(StoreValue, NullHandleIsNone) {
    Value v{rt::ArrayRef()};
    EXPECT_TRUE(v.isNone());
    EXPECT_EQ(v.array(), nullptr);
}

// number() answers with an empty optional for NaN, infinity, None and arrays, and widens integers
// to double. The 0 in the rows without a number is a filler that is not compared.
TEST(StoreValue, NumberIsFiniteRealsAndIntegersOnly) {
    struct Case {
        Value value;
        bool hasNumber;
        double number;
    } cases[] = {
        {Value(2.5), true, 2.5},
        {Value(int32_t{-3}), true, -3.0},
        {Value(std::numeric_limits<double>::quiet_NaN()), false, 0},
        {Value(std::numeric_limits<double>::infinity()), false, 0},
        {Value(), false, 0},
        {Value::makeArray(2), false, 0},
    };
    for (const Case& c : cases) {
        std::optional<double> n = c.value.number();
        ASSERT_EQ(n.has_value(), c.hasNumber);
        if (n) {
            EXPECT_EQ(*n, c.number);
        }
    }
}

TEST(StoreValue, MakeArrayGivesEveryRowItsOwnArray) {
    // The second argument is the fill value, itself an array. If rows shared it, the 1 written
    // into row 0 would show up in row 1, which must still read 0.
    Value grid = Value::makeArray(13, Value::makeArray(3));
    (*grid.array()->at(0).array())[0] = Value(int32_t{1});
    EXPECT_EQ(grid.array()->at(1).array()->at(0).rawInt(), 0);
    EXPECT_NE(grid.array()->at(0).array(), grid.array()->at(1).array());
}

TEST(StoreValue, DeepCopySharesNothing) {
    Value grid = Value::makeArray(2, Value::makeArray(2));
    // The copy is taken before the write, so the 9 that goes into the original's inner array must
    // not reach it. A copy of the outer array alone would fail here.
    Value copy = grid.deepCopy();
    (*grid.array()->at(0).array())[0] = Value(int32_t{9});
    EXPECT_EQ(copy.array()->at(0).array()->at(0).rawInt(), 0);
    EXPECT_FALSE(copy == grid);
}

TEST(StoreValue, ComparisonLooksAtTypeAndContents) {
    EXPECT_TRUE(Value(int32_t{1}) == Value(int32_t{1}));
    // Equal amounts are not enough: integer 1 and real 1.0 differ in type.
    EXPECT_FALSE(Value(int32_t{1}) == Value(1.0));
    EXPECT_TRUE(Value() == Value());
    EXPECT_FALSE(Value(std::nan("")) == Value(std::nan("")));
    EXPECT_TRUE(Value::makeArray(3) == Value::makeArray(3));
    EXPECT_FALSE(Value::makeArray(3) == Value::makeArray(4));
}

TEST(StoreValue, CyclicArrayCopiesAndComparesWithoutEndlessRecursion) {
    auto loop = std::make_shared<rt::Array>();
    // The array now holds a handle to itself, so its reference count cannot fall to zero until the
    // clear() at the end breaks the cycle.
    loop->push_back(Value(loop));
    Value v(loop);
    Value copy = v.deepCopy();
    EXPECT_TRUE(v == v);
    EXPECT_FALSE(copy == v);  // the copy ends in None where the original goes on
    loop->clear();
}

TEST(StoreRecord, SetGetHasErase) {
    rt::MemoryStore store;
    rt::Record& record = store.open("r");
    EXPECT_EQ(&store.open("r"), &record);
    EXPECT_FALSE(record.has("k"));
    record.set("k", Value(int32_t{1}));
    // A second set on the same key replaces value and type alike: integer 1 becomes real 2.0.
    record.set("k", Value(2.0));
    ASSERT_TRUE(record.has("k"));
    EXPECT_EQ(record.get("k")->rawReal(), 2.0);
    record.erase("k");
    record.erase("never");
    EXPECT_FALSE(record.has("k"));
}

}  // namespace
