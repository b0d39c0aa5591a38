/*
 * Computes production from what has been bought and turns it into grains. A purchase changes only
 * the arrays; culcFloorMps for that floor and then culcMps must follow before mps, the per-frame
 * earnings and timeMoney reflect it. The arrays start as zeros, so the arithmetic works before a
 * record is loaded.
 */
#include "app/Economy.hpp"

#include <cmath>

#include "app/IntMath.hpp"
#include "app/SaveArray.hpp"

Economy::Economy()
    : floorOpenFlgArray(SaveArray::zeros(GamePro::FLOOR_NUM_MAX)),
      souchiNumArray(SaveArray::zeros(GamePro::FLOOR_NUM_MAX)),
      floorItemBuyFlgArray(SaveArray::zeroGrid(GamePro::FLOOR_NUM_MAX, GamePro::FLOOR_ITEM_MAX)),
      mainItemBuyFlgArray(SaveArray::zeros(GamePro::MAIN_ITEM_MAX)),
      floorItemCheckFlgArray(SaveArray::zeroGrid(GamePro::FLOOR_NUM_MAX, GamePro::FLOOR_ITEM_MAX)),
      mainItemCheckFlgArray(SaveArray::zeros(GamePro::MAIN_ITEM_MAX)) {}

double Economy::saturatingAdd(double total, double amount) {
    double sum = total + amount;
    return sum > MONEY_LIMIT ? MONEY_LIMIT : sum;
}

void Economy::addMoney(double amount) {
    // A NaN would poison the grains for good.
    if (std::isnan(amount)) return;
    if (amount < 0) {
        money += amount;
        if (money < 0) money = 0;
        return;
    }
    // Compared before adding, so the sum cannot become infinite; an infinite amount also ends at
    // the limit.
    if (MONEY_LIMIT - amount < money) {
        money = MONEY_LIMIT;
        return;
    }
    money += amount;
    totalMakeMoney = saturatingAdd(totalMakeMoney, amount);
    if (money > moneyMax) moneyMax = money;
}

// Bought items multiply each other: 10 devices on floor 0 give 0.1 * 10 = 1, and with items 0 and
// 1 bought 1 * 2 * 20 = 40.
void Economy::culcFloorMps(int floor) {
    if (!GamePro::isFloor(floor)) return;
    double floorMps = GamePro::SOUCHI_MPS_ARRAY[floor] * SaveArray::get(souchiNumArray, floor);
    for (int item = 0; item < GamePro::FLOOR_ITEM_MAX; ++item) {
        if (SaveArray::get(floorItemBuyFlgArray, floor, item) == 1)
            floorMps *= GamePro::FLOOR_ITEM_MAGNI[item];
    }
    floorMpsArray[floor] = floorMps;
}

void Economy::culcMps() {
    mps = MAIN_MPS;
    for (double floorMps : floorMpsArray) mps += floorMps;
}

void Economy::culcAllMps() {
    for (int floor = 0; floor < GamePro::FLOOR_NUM_MAX; ++floor) culcFloorMps(floor);
    culcMps();
}

void Economy::addTapCount() {
    tapCount = IntMath::inc(tapCount);
}

void Economy::addTapMakeMoney(double amount) {
    tapMakeMoney = saturatingAdd(tapMakeMoney, amount);
}

bool Economy::checkFeverTime() const {
    // Below tutoFlg 7 no fever is due; from then on one is due 2400000 ms, or 40 minutes, after
    // the last.
    if (tutoFlg < 7) return false;
    return lastFeverTime + FEVER_KANKAKU_TIME <= nowTime;
}

double Economy::timeMoney() const {
    double away = nowTime - lastTime;
    if (away > TIME_MONEY_MAX_MS) away = TIME_MONEY_MAX_MS;
    // A clock set back gives a negative time, which earns nothing. With mps 10, an hour away
    // counts as 1800 s and yields 10 * 1800 / 2 = 9000.
    if (away < 0) away = 0;
    return mps * (away / 1000) / 2;
}

int32_t Economy::tapYield() const {
    // Yields replace each other instead of adding up: items 0 and 2 bought give 10000.
    for (int item = GamePro::MAIN_ITEM_MAX - 1; item >= 0; --item) {
        if (SaveArray::get(mainItemBuyFlgArray, item) == 1) return GamePro::MAIN_ITEM_MAGNI[item];
    }
    return 1;
}
