/*
 * Checks how Economy earns, saturates, compares prices and derives production, offline income,
 * fever timing and tap yield. Most tests are tables, and a fresh Economy is built for each row so
 * that no balance or flag carries over. Inputs go straight into public fields or through
 * SaveArray::set, then the method under test runs and its result is compared. Production depends
 * on order: device counts and bought flags must be in place before a culc method turns them into
 * mps, and addMpfMoney pays out of that mps.
 */
#include "app/Economy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/SaveArray.hpp"

namespace {

constexpr double M = std::numeric_limits<double>::max();

// With 20 in hand, +200 gives 220, raises the total from 100 to 300 and lifts the maximum to 220,
// while -50 stops at 0 and leaves both records alone. When the sum passes the largest double, the
// balance becomes M but total and maximum keep their 100. A NaN amount changes nothing.
TEST(Economy, AddMoneySaturatesClampsAndKeepsTotalsForEarnings) {
    struct Case {
        double money, amount;
        double money2, total2, max2;
    };
    // Start: total 100, max 100.
    const Case cases[] = {
        {20, 5, 25, 105, 100},
        {20, 200, 220, 300, 220},
        {20, -50, 0, 100, 100},
        {20, -5, 15, 100, 100},
        {M - 1e292, 1e293, M, 100, 100},
        {M, std::numeric_limits<double>::infinity(), M, 100, 100},
        {20, std::numeric_limits<double>::quiet_NaN(), 20, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << " + " << c.amount);
        Economy e;
        e.money = c.money;
        e.totalMakeMoney = 100;
        e.moneyMax = 100;
        e.addMoney(c.amount);
        EXPECT_EQ(e.money, c.money2);
        EXPECT_EQ(e.totalMakeMoney, c.total2);
        EXPECT_EQ(e.moneyMax, c.max2);
    }
}

// The balance itself stays finite here, so this covers the separate caps on the two totals.
TEST(Economy, TotalsStopAtTheLargestDoubleInsteadOfBecomingInfinite) {
    Economy e;
    e.totalMakeMoney = M;
    e.tapMakeMoney = M;
    e.addMoney(1e300);
    e.addTapMakeMoney(1e300);
    EXPECT_EQ(e.totalMakeMoney, M);
    EXPECT_EQ(e.tapMakeMoney, M);
}

// 17.25 is displayed as 17, so comparing rounded prices would let 17.1 pay for it. An exactly
// equal balance is enough.
TEST(Economy, CheckBuyComparesTheUnroundedPrice) {
    Economy e;
    e.money = 17.1;
    EXPECT_FALSE(e.checkBuy(17.25));
    EXPECT_TRUE(e.checkBuy(17.1));
    e.money = 17.25;
    EXPECT_TRUE(e.checkBuy(17.25));
}

// The base of 0.6 is added outside the item factors. One device on floor 0 makes 0.1, and the
// first two items multiply that by 2 * 20 = 40, giving 0.6 + 4.
TEST(Economy, ProductionFollowsDevicesAndBoughtFloorItems) {
    struct Case {
        int devices;
        std::array<int32_t, 3> items;
        double mps;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, 0.6},
        {1, {0, 0, 0}, 0.6 + 0.1},
        {1, {1, 1, 0}, 0.6 + 0.1 * 40},
        {10, {1, 1, 1}, 0.6 + 1.0 * 8000},
        {3, {0, 0, 1}, 0.6 + 0.1 * 3 * 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.devices << " devices");
        Economy e;
        SaveArray::set(e.souchiNumArray, 0, c.devices);
        for (int i = 0; i < 3; ++i) SaveArray::set(e.floorItemBuyFlgArray, 0, i, c.items[i]);
        e.culcAllMps();
        EXPECT_DOUBLE_EQ(e.mps, c.mps);
    }
}

TEST(Economy, FloorProductionTimesAllThreeItemsIsEightThousandfold) {
    Economy e;
    SaveArray::set(e.souchiNumArray, 12, 2);
    e.culcFloorMps(12);
    double plain = e.floorMpsArray[12];
    for (int i = 0; i < 3; ++i) SaveArray::set(e.floorItemBuyFlgArray, 12, i, 1);
    e.culcFloorMps(12);
    EXPECT_EQ(e.floorMpsArray[12], plain * 8000);
    // Out of range is ignored, not a crash.
    e.culcFloorMps(13);
    e.culcFloorMps(-1);
}

// Without devices mps is the bare 0.6. The first comparison is exact because it repeats the same
// division, while the literal 0.025 may differ in the last bits.
TEST(Economy, OneFrameAddsMpsOverTwentyFour) {
    Economy e;
    e.culcMps();
    EXPECT_EQ(e.mps, 0.6);
    e.addMpfMoney();
    EXPECT_EQ(e.money, 0.6 / 24);
    EXPECT_DOUBLE_EQ(e.money, 0.025);
}

// Ten minutes at 100 per second is 60000, halved to 30000. Two hours count as 1800 seconds and
// earn 90000, the same as thirty minutes. A clock that went backwards earns 0 rather than a loss.
TEST(Economy, OfflineEarningsAreHalfRateForAtMostHalfAnHour) {
    struct Case {
        double awayMs, earned;
    };
    const Case cases[] = {
        {10 * 60000, 30000}, {2 * 3600000, 90000}, {30 * 60000, 90000}, {10000, 500}, {-3600000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awayMs);
        Economy e;
        e.mps = 100;
        e.lastTime = 1.7e12;
        e.nowTime = 1.7e12 + c.awayMs;
        EXPECT_DOUBLE_EQ(e.timeMoney(), c.earned);
    }
}

// The limit is inclusive: 60000 ms is due, 59999 is not. With tutoFlg at 6 even ten minutes do not
// make it due.
TEST(Economy, FeverIsDueAfterTheIntervalOnlyOnceTheTutorialIsDone) {
    struct Case {
        int32_t tuto;
        double sinceStartMs;
        bool due;
    };
    // A new player: the clock is set one minute short of the interval.
    const Case cases[] = {
        {7, 59999, false},
        {7, 60000, true},
        {6, 600000, false},
        {0, 60000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tuto << " @" << c.sinceStartMs);
        Economy e;
        e.lastFeverTime = Economy::firstLastFeverTime(1.7e12);
        e.tutoFlg = c.tuto;
        e.nowTime = 1.7e12 + c.sinceStartMs;
        EXPECT_EQ(e.checkFeverTime(), c.due);
    }
}

// Yields replace each other instead of multiplying: the first two items together give 400, not 20
// * 400.
TEST(Economy, TapYieldIsTheHighestBoughtMainItem) {
    struct Case {
        std::array<int32_t, 4> bought;
        int32_t yield;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 1},     {{1, 0, 0, 0}, 20},      {{1, 1, 0, 0}, 400},
        {{1, 1, 1, 0}, 10000}, {{1, 1, 1, 1}, 1000000},
    };
    for (const Case& c : cases) {
        Economy e;
        for (int i = 0; i < 4; ++i) SaveArray::set(e.mainItemBuyFlgArray, i, c.bought[i]);
        EXPECT_EQ(e.tapYield(), c.yield);
    }
}

TEST(Economy, TapCountWrapsAtThirtyTwoBits) {
    Economy e;
    e.tapCount = std::numeric_limits<int32_t>::max();
    e.addTapCount();
    EXPECT_EQ(e.tapCount, std::numeric_limits<int32_t>::min());
}

}  // namespace
