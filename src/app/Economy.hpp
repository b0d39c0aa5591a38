#pragma once
// The game state every screen shares: grains, production, purchases, record counters and the
// fever clock. Main owns one and forwards to it; the six arrays are the save record's own
// arrays once SaveData has loaded them, so an element written here is in the record at once.
// Nothing here saves: the operations that also write the record live in SaveData.

#include <array>
#include <cstdint>

#include "app/GamePro.hpp"
#include "runtime/Store.hpp"

class Economy {
public:
    // The largest finite double: grains and their totals stop there.
    static constexpr double MONEY_LIMIT = 1.7976931348623157e308;
    static constexpr double MAIN_MPS = 0.6;
    static constexpr int32_t FRAME_RATE = 24;
    static constexpr double FEVER_KANKAKU_TIME = 2400000;
    static constexpr int32_t MONEY_SAVE_CNT_MAX = 24;
    // Offline earnings count at most 30 minutes, at half the production rate.
    static constexpr double TIME_MONEY_MAX_MS = 1800000;
    // The first fever of a new player is due one minute after the very first start.
    static constexpr double FIRST_FEVER_DELAY = 60000;

    Economy();

    double money = 0;
    double mps = 0;
    std::array<double, GamePro::FLOOR_NUM_MAX> floorMpsArray{};
    double totalMakeMoney = 0;
    double moneyMax = 0;
    int32_t tapCount = 0;
    double tapMakeMoney = 0;
    int32_t feverTimeNum = 0;
    double feverTotalMoney = 0;
    double feverMoneyMax = 0;
    double nowTime = 0;
    double lastTime = 0;
    double lastFeverTime = 0;
    int32_t feverInfoFlg = 0;
    int32_t gameStartFlg = 0;
    int32_t tutoFlg = 0;
    int32_t culcFlg = 1;
    int32_t moneySaveCnt = 0;

    rt::ArrayRef floorOpenFlgArray;
    rt::ArrayRef souchiNumArray;
    rt::ArrayRef floorItemBuyFlgArray;
    rt::ArrayRef mainItemBuyFlgArray;
    rt::ArrayRef floorItemCheckFlgArray;
    rt::ArrayRef mainItemCheckFlgArray;

    // Adds (or, negative, spends) grains: saturates at MONEY_LIMIT, never goes below 0.
    void addMoney(double amount);
    bool checkBuy(double price) const { return price <= money; }
    void culcFloorMps(int floor);
    void culcMps();
    // Every floor, then the total (start-up).
    void culcAllMps();
    void addMpfMoney() { addMoney(mps / FRAME_RATE); }
    void addTapCount();
    void addTapMakeMoney(double amount);
    bool checkFeverTime() const;
    // What the time since the last save earns while away (added by culcTimeMoney).
    double timeMoney() const;
    // Grains of one tap: the highest bought main item's yield, else 1.
    int32_t tapYield() const;
    // The fever clock of a new player, from the wall time of the first start.
    static double firstLastFeverTime(double wallMs) {
        return wallMs - FEVER_KANKAKU_TIME + FIRST_FEVER_DELAY;
    }

    // Sum that stops at MONEY_LIMIT, for the totals (an infinity could not be saved).
    static double saturatingAdd(double total, double amount);
};
