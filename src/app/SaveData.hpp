#pragma once
// The game's side of the save record "morunda": the start-up load (or the first-run
// defaults), the widening of older saves to thirteen floors, and every operation that changes
// the economy and writes it. Main owns one, built on its record and its Economy.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Economy.hpp"
#include "app/SaveRules.hpp"
#include "runtime/Log.hpp"
#include "runtime/Store.hpp"

class SaveData {
public:
    enum class SouchiBuy { Refused, Added, Opened };
    // What a screen's update shows for the calculation cycle; it skips the rest of its update
    // on any step but Done.
    enum class CulcStep { ShowOverlay, Calculated, Done };

    SaveData(rt::Record& so, Economy& economy, rt::Log& log)
        : so_(so), economy_(economy), log_(log) {}

    rt::Record& record() { return so_; }

    // Start-up: the arrays cleared, then the saved game, or the first-run defaults written and
    // flushed. Afterwards the economy's arrays are the record's arrays.
    void load(double wallMs);

    // One frame of the economy once the game has started: the frame's time, its income and
    // the periodic save (one saveData every 25 frames once the offline calculation is done).
    void frameEconomy(double wallMs);

    void saveData();
    void saveFloorOpenFlg() { saveKey("floorOpenFlgArray", economy_.floorOpenFlgArray); }
    void savefloorLv() { saveKey("souchiNumArray", economy_.souchiNumArray); }
    void saveFloorItemBuyFlg() { saveKey("floorItemBuyFlgArray", economy_.floorItemBuyFlgArray); }
    void saveMainItemBuyFlg() { saveKey("mainItemBuyFlgArray", economy_.mainItemBuyFlgArray); }
    void saveFloorItemCheckFlg() {
        saveKey("floorItemCheckFlgArray", economy_.floorItemCheckFlgArray);
    }
    void saveMainItemCheckFlg() {
        saveKey("mainItemCheckFlgArray", economy_.mainItemCheckFlgArray);
    }

    void saveLastFeverTime();
    void saveFeverInfoFlg();
    void addFeverTimeNum();
    // The result of one fever: both totals written, not flushed.
    void addfeverTotalMoney(double result);
    void startGame();
    // Offline earnings since the last save, then saveData.
    void culcTimeMoney();
    // One step of the cycle that grants the offline earnings: 1 → 2 (overlay on, ads paused),
    // 2 → 3 (earnings added, overlay off, ads resumed), 3 nothing.
    CulcStep culcCycle();

    // The economy's part of the purchases, with the notice flags they raise; the screens add
    // their own show on top. A device bought makes the floor item it unlocks due.
    SouchiBuy buySouchi(int floor);
    // A tap on the bar: its grains and count, and the main item the count unlocks made due.
    void tapBar(int32_t tapMoney);
    bool buyFloorItem(int floor, int item);
    bool buyMainItem(int item);

private:
    void saveKey(std::string_view key, const rt::ArrayRef& array);
    void loadScalars(SaveRules& rules);
    void adoptArrays(SaveRules& rules);
    void writeFirstRun(double wallMs);
    // The record's array under `key` made fit for the game (`cols` 0: a flat array): used
    // as is when sound, else rebuilt, put back under the key and returned.
    rt::ArrayRef adopt(std::string_view key, size_t length, size_t cols, bool migrates,
                       SaveRules& rules, const rt::ArrayRef& zeros);

    rt::Record& so_;
    Economy& economy_;
    rt::Log& log_;
};
