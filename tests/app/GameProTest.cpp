/*
 * Pins the constant tables of GamePro and the lookups and price formula built on them. Names, base
 * prices, item prices and texts are compared with literals, so a changed table entry fails here.
 * Device prices are checked twice: against written-out products together with their displayed
 * form, and step by step over a hundred purchases. Bad indexes are part of the contract as well,
 * giving an empty text or a price of 0.
 */
#include "app/GamePro.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "common/NumberFormat.hpp"

namespace {

// Characters, not bytes: the texts are UTF-8.
size_t codePoints(std::string_view text) {
    size_t count = 0;
    // UTF-8 continuation bytes have the bit form 10xxxxxx, so masking with 0xC0 leaves 0x80.
    // Counting the other bytes counts one lead byte per character: ミルク has nine bytes and counts
    // as 3.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

struct FloorCase {
    int floor;
    std::string_view name;
    std::string_view shortName;
    double mps;
    double basePrice;
};

// The base price is read as the device price with none owned. Doubles are compared exactly, since
// both sides come from literals.
TEST(GamePro, FloorTableHoldsEveryFloorsNamesProductionAndBasePrice) {
    const FloorCase cases[] = {
        {0, "ミルクチョコレート", "ミルク", 0.1, 15},
        {1, "ビターチョコレート", "ビター", 0.5, 100},
        {2, "ストロベリーチョコレート", "いちご", 2, 400},
        {3, "抹茶チョコレート", "抹茶", 10, 2500},
        {4, "ホワイトチョコレート", "ホワイト", 40, 12000},
        {5, "あずきチョコレート", "あずき", 100, 55000},
        {6, "ロイヤルミルクティーチョコレート", "ミルクティ", 400, 250000},
        {7, "レッドチリチョコレート", "レッドチリ", 6666, 1777777},
        {8, "はちみつチョコレート", "はちみつ", 98765, 133333333},
        {9, "ごまチョコレート", "ごま", 1199998.8, 44000000000},
        {10, "ミントチョコレート", "ミント", 20000000, 78000000000},
        {11, "いかチョコレート", "いか", 130000000, 1560000000000},
        {12, "カレーチョコレート", "カレー", 3120000000, 62400000000000},
    };
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.floor);
        EXPECT_EQ(GamePro::getFloorName(c.floor), c.name);
        EXPECT_EQ(GamePro::getFloorNameShort(c.floor), c.shortName);
        EXPECT_EQ(GamePro::SOUCHI_MPS_ARRAY[c.floor], c.mps);
        EXPECT_EQ(GamePro::getSouchiPrice(c.floor, 0), c.basePrice);
    }
}

// Other tests lean on these numbers: 13 floors, 3 floor items and 4 main items are the array sizes
// SaveData restores, and the floor item factors multiply to 2 * 20 * 200 = 8000. The main item
// factors are tap yields, where only the highest one bought counts.
TEST(GamePro, SizesBandsAndItemFactors) {
    EXPECT_EQ(GamePro::FLOOR_NUM_MAX, 13);
    EXPECT_EQ(GamePro::FLOOR_ITEM_MAX, 3);
    EXPECT_EQ(GamePro::MAIN_ITEM_MAX, 4);
    EXPECT_EQ(GamePro::CHARA_FIELD_HEIGHT, 500);
    EXPECT_EQ(GamePro::FLOOR_HEIGHT, 180);
    EXPECT_EQ(GamePro::MENU_BAR_HEIGHT, 200);
    EXPECT_EQ(GamePro::INFO_BAR_HEIGHT, 100);
    EXPECT_EQ(GamePro::FLOOR_ITEM_MAGNI, (std::array<int32_t, 3>{2, 20, 200}));
    EXPECT_EQ(GamePro::FLOOR_ITEM_UNLOCK_NUM, (std::array<int32_t, 3>{0, 20, 100}));
    EXPECT_EQ(GamePro::MAIN_ITEM_MAGNI, (std::array<int32_t, 4>{20, 400, 10000, 1000000}));
    EXPECT_EQ(GamePro::MAIN_ITEM_UNLOCK_NUM, (std::array<int32_t, 4>{100, 500, 1200, 2000}));
}

// Each owned device multiplies the price by 1.15, so floor 0 goes 15, 17.25, 19.8375. A negative
// count is priced like 0 owned, and a floor outside 0 to 12 costs 0.
TEST(GamePro, DevicePriceGrowsByRepeatedMultiplicationAndShowsRounded) {
    struct Case {
        int floor, owned;
        double price;
        std::string_view shown;
    };
    const Case cases[] = {
        {0, 0, 15, "15"},
        {0, 1, 15 * 1.15, "17"},
        {0, 2, 15 * 1.15 * 1.15, "20"},
        {0, -3, 15, "15"},
        {1, 10, 100 * 1.15 * 1.15 * 1.15 * 1.15 * 1.15 * 1.15 * 1.15 * 1.15 * 1.15 * 1.15, "405"},
        {13, 0, 0, "0"},
        {-1, 5, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floor << "/" << c.owned);
        double price = GamePro::getSouchiPrice(c.floor, c.owned);
        // The price keeps its fraction and only the text is rounded: 19.8375 stays as it is and
        // shows as 20.
        EXPECT_EQ(price, c.price);
        EXPECT_EQ(NumberFormat::whole(price), c.shown);
    }
    EXPECT_DOUBLE_EQ(GamePro::getSouchiPrice(0, 1), 17.25);
    EXPECT_DOUBLE_EQ(GamePro::getSouchiPrice(0, 2), 19.8375);
}

TEST(GamePro, DevicePriceStaysTheStepwiseProductWhereAPowerWouldDiffer) {
    // Somewhere in the first hundred steps the power and the product part in the last bits;
    // the price must be the product.
    double stepwise = 15;
    bool someDiffer = false;
    for (int owned = 0; owned < 100; ++owned) {
        // Compared before the multiplication, so the round with 0 owned expects the base price of
        // 15. The exact comparison is the point, as a tolerance would hide the last-bit
        // differences.
        ASSERT_EQ(GamePro::getSouchiPrice(0, owned), stepwise) << owned;
        someDiffer = someDiffer || stepwise != 15 * std::pow(1.15, owned);
        stepwise *= 1.15;
    }
    // Proves that the loop can tell the two formulas apart; if power and product agreed at each
    // step, the exact checks above would not show which one is used.
    EXPECT_TRUE(someDiffer);
}

// Item prices follow no common factor of the base price. Item 2 costs 8000 times the base on floor
// 12, but only about 227 times on floor 9 (10000000000000 against 44000000000), so one cannot be
// worked out from the other.
TEST(GamePro, ItemPricesNamesAndOutOfRangeLookups) {
    EXPECT_EQ(GamePro::getFloorItemPrice(12, 2), 499200000000000000.0);
    EXPECT_EQ(NumberFormat::whole(GamePro::getFloorItemPrice(12, 2)), "499,200,000,000,000,000");
    EXPECT_EQ(GamePro::getFloorItemPrice(0, 0), 150);
    EXPECT_EQ(GamePro::getFloorItemPrice(7, 1), 1777777000);
    EXPECT_EQ(GamePro::getFloorItemPrice(9, 2), 10000000000000);
    EXPECT_EQ(GamePro::getFloorItemName(7, 2), "トリニダード・モルガ・スコーピオン");
    EXPECT_EQ(GamePro::getFloorItemName(6, 0), "ティーカップ（100円均一）");
    EXPECT_EQ(GamePro::getMainItemName(1), "チョコディップフィンガーS");
    EXPECT_EQ(GamePro::getMainItemPrice(3), 5000000000);

    // Floor and item index are each tried just past the end and at -1, because both have to be
    // checked before the tables are read.
    EXPECT_EQ(GamePro::getFloorItemName(3, 3), "");
    EXPECT_EQ(GamePro::getFloorItemText(-1, 0), "");
    EXPECT_EQ(GamePro::getFloorItemPrice(13, 0), 0);
    EXPECT_EQ(GamePro::getFloorItemPrice(0, -1), 0);
    EXPECT_EQ(GamePro::getMainItemPrice(4), 0);
    EXPECT_EQ(GamePro::getMainItemName(-1), "");
    EXPECT_EQ(GamePro::getMainItemText(4), "");
    EXPECT_EQ(GamePro::getFloorName(13), "");
    EXPECT_EQ(GamePro::getFloorNameShort(-1), "");
}

TEST(GamePro, EveryFlavourTextIsDistinctAndOfItsLength) {
    // One set serves both loops, so a main item may not repeat a floor item's text either. It
    // holds views, not copies, which means the texts must outlive the loops.
    std::set<std::string_view> seen;
    for (int floor = 0; floor < GamePro::FLOOR_NUM_MAX; ++floor) {
        for (int item = 0; item < GamePro::FLOOR_ITEM_MAX; ++item) {
            std::string_view text = GamePro::getFloorItemText(floor, item);
            SCOPED_TRACE(std::string(text));
            EXPECT_GE(codePoints(text), 5u);
            EXPECT_LE(codePoints(text), 21u);
            // The second member of the insert result is false when an equal text was already in
            // the set.
            EXPECT_TRUE(seen.insert(text).second);
        }
    }
    for (int item = 0; item < GamePro::MAIN_ITEM_MAX; ++item) {
        std::string_view text = GamePro::getMainItemText(item);
        SCOPED_TRACE(std::string(text));
        EXPECT_GE(codePoints(text), 13u);
        EXPECT_LE(codePoints(text), 23u);
        EXPECT_TRUE(seen.insert(text).second);
    }
}

}  // namespace
