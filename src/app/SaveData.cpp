/*
 * Carries the economy between memory and the save record, and performs the purchases and payouts
 * whose results must be kept. Loading comes first: it either takes scalars and arrays from the
 * record or writes a new game into it. From then on the economy and the record share the same
 * array handles, so an in-place change needs only a flush to be stored, whereas a changed scalar
 * has to be set again by key. The culcFlg steps 1, 2 and 3 decide when the money for time away is
 * added and when the periodic save may begin.
 */
#include "app/SaveData.hpp"

#include <cmath>
#include <string>

#include "app/GamePro.hpp"
#include "app/IntMath.hpp"
#include "app/SaveArray.hpp"
#include "shop/ItemNotice.hpp"

namespace {

constexpr int32_t ON = 1;

// Scalar keys in the order they are loaded; each names one field, real or integer.
struct ScalarKey {
    std::string_view key;
    double Economy::*real;
    int32_t Economy::*integer;
};

// In each row exactly one member pointer is non-null, and loadScalars picks the typed read by
// testing the real one. A new scalar needs a row here as well as a so_.set in a writing method, or
// it is not read back.
constexpr ScalarKey SCALAR_KEYS[] = {
    {"money", &Economy::money, nullptr},
    {"tapCount", nullptr, &Economy::tapCount},
    {"feverInfoFlg", nullptr, &Economy::feverInfoFlg},
    {"lastFeverTime", &Economy::lastFeverTime, nullptr},
    {"totalMakeMoney", &Economy::totalMakeMoney, nullptr},
    {"moneyMax", &Economy::moneyMax, nullptr},
    {"tapMakeMoney", &Economy::tapMakeMoney, nullptr},
    {"feverTimeNum", nullptr, &Economy::feverTimeNum},
    {"feverTotalMoney", &Economy::feverTotalMoney, nullptr},
    {"feverMoneyMax", &Economy::feverMoneyMax, nullptr},
    {"lastTime", &Economy::lastTime, nullptr},
    {"gameStartFlg", nullptr, &Economy::gameStartFlg},
    {"tutoFlg", nullptr, &Economy::tutoFlg},
};

// How a stored array compares with the shape the game needs.
struct Fit {
    bool reshaped = false;  // rebuilt: other length, or elements of another type
    bool damaged = false;   // something in it could not be used as it stood
};

// One stored element as a count: a real truncates toward zero as every count does; anything
// but a number is damage and reads as 0.
int32_t cell(const rt::Value& value, Fit& fit) {
    // Integers pass unchanged, negative ones included; no range is checked here.
    if (value.type() == rt::Value::Type::Int) return value.rawInt();
    // A real such as 2.9 gives 2 and is not damage, yet it marks the array as reshaped so that the
    // integer copy replaces the stored one.
    fit.reshaped = true;
    auto number = value.number();
    if (!number) {
        fit.damaged = true;
        return 0;
    }
    return IntMath::fromReal(*number);
}

// Places past the end of a short array stay 0 and elements beyond length are dropped: with length
// 3, a stored {4, 7} gives {4, 7, 0} and {4, 7, 1, 9} gives {4, 7, 1}.
rt::ArrayRef rebuildFlat(const rt::Array& stored, size_t length, Fit& fit) {
    rt::ArrayRef result = SaveArray::zeros(length);
    for (size_t i = 0; i < length && i < stored.size(); ++i) (*result)[i] = cell(stored[i], fit);
    return result;
}

rt::ArrayRef rebuildGrid(const rt::Array& stored, size_t rows, size_t cols, Fit& fit) {
    rt::ArrayRef result = std::make_shared<rt::Array>();
    result->reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        if (i >= stored.size()) {
            result->emplace_back(SaveArray::zeros(cols));
            continue;
        }
        const rt::ArrayRef& row = stored[i].array();
        // A wrong row width is damage, while missing rows at the end are not. The cells that fit
        // are still copied; an element that is not an array becomes a row of zeros.
        if (!row || row->size() != cols) fit.reshaped = fit.damaged = true;
        result->emplace_back(row ? rebuildFlat(*row, cols, fit) : SaveArray::zeros(cols));
    }
    return result;
}

// Earlier builds flushed the mute setting before a new game's first record: a first run
// killed in between left a record of nothing else, no game worth keeping aside.
bool holdsOnlyTheMuteSetting(const rt::Record& so) {
    // An empty record passes too, so a plain first launch sets nothing aside.
    for (const auto& entry : so.entries())
        if (entry.first != "soundNg") return false;
    return true;
}

}  // namespace

// Expects an economy whose arrays are not yet those of the record. The clearing works in place,
// and once adoptArrays has shared the handles it would zero the stored counts as well.
void SaveData::load(double wallMs) {
    for (const rt::ArrayRef* array :
         {&economy_.floorOpenFlgArray, &economy_.souchiNumArray, &economy_.floorItemBuyFlgArray,
          &economy_.mainItemBuyFlgArray, &economy_.floorItemCheckFlgArray,
          &economy_.mainItemCheckFlgArray})
        SaveArray::clear(*array);

    SaveRules rules(so_);
    if (rules.intAtLeastOne("initFlg", 0) >= 1) {
        loadScalars(rules);
        adoptArrays(rules);
    } else {
        // A record without a usable initFlg counts as a first run, but what it held is kept.
        if (!holdsOnlyTheMuteSetting(so_) && so_.keepAside())
            log_.warn(
                "save: the saved record has no usable initFlg; a new game starts, the old "
                "save files are kept aside");
        // Must follow keepAside, because it overwrites keys of the old record.
        writeFirstRun(wallMs);
    }
    rules.logDamaged(log_, "save");
}

void SaveData::loadScalars(SaveRules& rules) {
    for (const ScalarKey& entry : SCALAR_KEYS) {
        if (entry.real) {
            double& field = economy_.*entry.real;
            field = rules.realAtLeastOne(entry.key, field);
        } else {
            int32_t& field = economy_.*entry.integer;
            field = rules.intAtLeastOne(entry.key, field);
        }
    }
}

void SaveData::adoptArrays(SaveRules& rules) {
    constexpr size_t FLOORS = GamePro::FLOOR_NUM_MAX;
    constexpr size_t ITEMS = GamePro::FLOOR_ITEM_MAX;
    constexpr size_t MAIN_ITEMS = GamePro::MAIN_ITEM_MAX;
    Economy& e = economy_;
    e.floorItemBuyFlgArray =
        adopt("floorItemBuyFlgArray", FLOORS, ITEMS, true, rules, e.floorItemBuyFlgArray);
    e.floorItemCheckFlgArray =
        adopt("floorItemCheckFlgArray", FLOORS, ITEMS, true, rules, e.floorItemCheckFlgArray);
    e.floorOpenFlgArray = adopt("floorOpenFlgArray", FLOORS, 0, true, rules, e.floorOpenFlgArray);
    e.souchiNumArray = adopt("souchiNumArray", FLOORS, 0, true, rules, e.souchiNumArray);
    e.mainItemBuyFlgArray =
        adopt("mainItemBuyFlgArray", MAIN_ITEMS, 0, false, rules, e.mainItemBuyFlgArray);
    e.mainItemCheckFlgArray =
        adopt("mainItemCheckFlgArray", MAIN_ITEMS, 0, false, rules, e.mainItemCheckFlgArray);
}

rt::ArrayRef SaveData::adopt(std::string_view key, size_t length, size_t cols, bool migrates,
                             SaveRules& rules, const rt::ArrayRef& zeros) {
    const rt::Value* value = so_.get(key);
    const rt::ArrayRef stored = value ? value->array() : nullptr;
    if (!stored) {
        // A missing array reads as zeros; anything else in its place is damage.
        if (value) rules.markDamaged(key);
        // The zero array goes into the record too, so that later in-place writes reach both sides.
        so_.set(key, rt::Value(zeros));
        return zeros;
    }
    Fit fit;
    fit.reshaped = stored->size() != length;
    // An array that does not migrate has a fixed length, so another length is reported as damage,
    // though its usable elements are kept.
    if (fit.reshaped && !migrates) fit.damaged = true;
    // Runs even when the length matches, since only walking the elements reveals a wrong type or
    // row width. If nothing was found, the copy is discarded and the stored handle itself is
    // adopted.
    rt::ArrayRef rebuilt =
        cols ? rebuildGrid(*stored, length, cols, fit) : rebuildFlat(*stored, length, fit);
    if (!fit.reshaped) return stored;
    if (fit.damaged) {
        rules.markDamaged(key);
    } else if (stored->size() != length) {
        log_.info("save: " + std::string(key) + " migrated from " + std::to_string(stored->size()) +
                  " to " + std::to_string(length) + " floors");
    }
    // Written with the next flush of any key.
    so_.set(key, rt::Value(rebuilt));
    return rebuilt;
}

void SaveData::writeFirstRun(double wallMs) {
    Economy& e = economy_;
    e.lastFeverTime = Economy::firstLastFeverTime(wallMs);
    so_.set("money", rt::Value(0.0));
    so_.set("tapCount", rt::Value(int32_t{0}));
    so_.set("lastFeverTime", rt::Value(e.lastFeverTime));
    so_.set("feverInfoFlg", rt::Value(int32_t{0}));
    so_.set("floorOpenFlgArray", rt::Value(e.floorOpenFlgArray));
    so_.set("souchiNumArray", rt::Value(e.souchiNumArray));
    so_.set("floorItemBuyFlgArray", rt::Value(e.floorItemBuyFlgArray));
    so_.set("mainItemBuyFlgArray", rt::Value(e.mainItemBuyFlgArray));
    so_.set("floorItemCheckFlgArray", rt::Value(e.floorItemCheckFlgArray));
    so_.set("mainItemCheckFlgArray", rt::Value(e.mainItemCheckFlgArray));
    // The next load looks for this key first; without it the record would count as a first run
    // again.
    so_.set("initFlg", rt::Value(ON));
    so_.flush();
}

// Does nothing until the game has started. Income is added in every culcFlg state, but the
// periodic save waits for 3, because saveData overwrites lastTime and would lose the time of the
// previous session's last save.
void SaveData::frameEconomy(double wallMs) {
    Economy& e = economy_;
    if (e.gameStartFlg != 1) return;
    e.nowTime = wallMs;
    e.addMpfMoney();
    if (e.culcFlg != 3) return;
    // The save falls on the call after the counter reaches the limit: with a limit of 3, three
    // calls count up and the fourth saves.
    if (e.moneySaveCnt < Economy::MONEY_SAVE_CNT_MAX) {
        ++e.moneySaveCnt;
        return;
    }
    saveData();
    e.moneySaveCnt = 0;
}

// Stamps lastTime from nowTime, not from a clock, so nowTime must be current before this is
// called.
void SaveData::saveData() {
    Economy& e = economy_;
    e.lastTime = e.nowTime;
    so_.set("money", rt::Value(e.money));
    so_.set("totalMakeMoney", rt::Value(e.totalMakeMoney));
    so_.set("moneyMax", rt::Value(e.moneyMax));
    so_.set("tapMakeMoney", rt::Value(e.tapMakeMoney));
    so_.set("tapCount", rt::Value(e.tapCount));
    so_.set("lastTime", rt::Value(e.lastTime));
    so_.flush();
}

void SaveData::saveKey(std::string_view key, const rt::ArrayRef& array) {
    so_.set(key, rt::Value(array));
    so_.flush();
}

void SaveData::saveLastFeverTime() {
    economy_.lastFeverTime = economy_.nowTime;
    so_.set("lastFeverTime", rt::Value(economy_.lastFeverTime));
    so_.flush();
}

void SaveData::saveFeverInfoFlg() {
    so_.set("feverInfoFlg", rt::Value(economy_.feverInfoFlg));
    so_.flush();
}

void SaveData::addFeverTimeNum() {
    economy_.feverTimeNum = IntMath::inc(economy_.feverTimeNum);
    so_.set("feverTimeNum", rt::Value(economy_.feverTimeNum));
    so_.flush();
}

// Only sets the keys; they reach the disk with a later flush, such as the one in saveData. With a
// maximum of 500, results of 300 and 800 add 1100 to the total and raise the maximum to 800.
void SaveData::addfeverTotalMoney(double result) {
    Economy& e = economy_;
    e.feverTotalMoney = Economy::saturatingAdd(e.feverTotalMoney, result);
    if (result > e.feverMoneyMax) e.feverMoneyMax = result;
    so_.set("feverTotalMoney", rt::Value(e.feverTotalMoney));
    so_.set("feverMoneyMax", rt::Value(e.feverMoneyMax));
}

void SaveData::startGame() {
    economy_.gameStartFlg = 1;
    so_.set("gameStartFlg", rt::Value(ON));
    so_.flush();
    saveData();
    // Skips steps 1 and 2 of culcCycle, so a new game gets no money for time away and its periodic
    // saves can begin.
    economy_.culcFlg = 3;
}

void SaveData::culcTimeMoney() {
    // The amount is worked out before saveData moves lastTime forward.
    economy_.addMoney(economy_.timeMoney());
    saveData();
}

// Advances one step per call: from 1 the first call asks for the overlay, the second adds the
// money and the third reports Done. The split lets the caller show the overlay before the
// calculation. Any other culcFlg value changes nothing.
SaveData::CulcStep SaveData::culcCycle() {
    if (economy_.culcFlg == 1) {
        economy_.culcFlg = 2;
        return CulcStep::ShowOverlay;
    }
    if (economy_.culcFlg == 2) {
        culcTimeMoney();
        economy_.culcFlg = 3;
        return CulcStep::Calculated;
    }
    return CulcStep::Done;
}

SaveData::SouchiBuy SaveData::buySouchi(int floor) {
    Economy& e = economy_;
    if (!GamePro::isFloor(floor)) return SouchiBuy::Refused;
    int32_t owned = SaveArray::get(e.souchiNumArray, floor);
    // Priced on the count before this purchase, so the first unit uses 0.
    double price = GamePro::getSouchiPrice(floor, owned);
    if (!e.checkBuy(price)) return SouchiBuy::Refused;
    bool opening = owned <= 0;
    if (opening) {
        SaveArray::set(e.floorOpenFlgArray, floor, ON);
        saveFloorOpenFlg();
        e.culcFloorMps(floor);
        e.culcMps();
    }
    SaveArray::set(e.souchiNumArray, floor, IntMath::inc(owned));
    savefloorLv();
    // The rates are derived again only after the new count is in the array; the floor's own comes
    // before the overall one.
    e.culcFloorMps(floor);
    e.culcMps();
    e.addMoney(-price);
    saveData();
    // Checked after the payment, so the notice sees the new count and balance; the flags are
    // flushed only when the check reports one due.
    if (ItemNotice::dueFloorItem(e, floor)) saveFloorItemCheckFlg();
    return opening ? SouchiBuy::Opened : SouchiBuy::Added;
}

// Taps change memory only, avoiding a flush on each one; money, tapMakeMoney and tapCount are
// stored by the next saveData.
void SaveData::tapBar(int32_t tapMoney) {
    Economy& e = economy_;
    e.addMoney(tapMoney);
    e.addTapMakeMoney(tapMoney);
    e.addTapCount();
    if (ItemNotice::dueMainItem(e)) saveMainItemCheckFlg();
}

bool SaveData::buyFloorItem(int floor, int item) {
    Economy& e = economy_;
    if (!GamePro::isFloor(floor) || !GamePro::isFloorItem(item)) return false;
    // Refusing an item already owned keeps it from being charged twice.
    if (SaveArray::get(e.floorItemBuyFlgArray, floor, item) == ON) return false;
    double price = GamePro::getFloorItemPrice(floor, item);
    if (!e.checkBuy(price)) return false;
    e.addMoney(-price);
    SaveArray::set(e.floorItemBuyFlgArray, floor, item, ON);
    saveFloorItemBuyFlg();
    e.culcFloorMps(floor);
    e.culcMps();
    return true;
}

bool SaveData::buyMainItem(int item) {
    Economy& e = economy_;
    if (!GamePro::isMainItem(item)) return false;
    if (SaveArray::get(e.mainItemBuyFlgArray, item) == ON) return false;
    double price = GamePro::getMainItemPrice(item);
    if (!e.checkBuy(price)) return false;
    e.addMoney(-price);
    SaveArray::set(e.mainItemBuyFlgArray, item, ON);
    saveMainItemBuyFlg();
    // No floor is involved, so only the overall rate is worked out again, after the flag is set.
    e.culcMps();
    return true;
}
