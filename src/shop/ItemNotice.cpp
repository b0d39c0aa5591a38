/*
 * Moves item notice flags from not due to due by comparing each item's unlock number with a
 * running count, the devices on one floor or the taps so far, and reads them back for the shop
 * button's mark. Nothing is kept here: the flags and counts live in the Economy passed in.
 */
#include "shop/ItemNotice.hpp"

#include "app/Economy.hpp"
#include "app/SaveArray.hpp"

bool ItemNotice::mainItemReachable(const Economy& economy, int32_t item) {
    if (!GamePro::isMainItem(item)) return false;
    return item == 0 || SaveArray::get(economy.mainItemBuyFlgArray, item - 1) == 1;
}

bool ItemNotice::dueFloorItem(Economy& economy, int32_t floor) {
    int32_t count = SaveArray::get(economy.souchiNumArray, floor);
    for (int32_t item = 0; item < GamePro::FLOOR_ITEM_MAX; ++item) {
        if (SaveArray::get(economy.floorItemCheckFlgArray, floor, item) != NOT_DUE) continue;
        // Skips instead of stopping, so the unlock table need not ascend. With numbers 10 and 25
        // and a count of 30, this call marks the first and the next call the second.
        if (GamePro::FLOOR_ITEM_UNLOCK_NUM[static_cast<size_t>(item)] > count) continue;
        SaveArray::set(economy.floorItemCheckFlgArray, floor, item, DUE);
        return true;
    }
    return false;
}

bool ItemNotice::dueMainItem(Economy& economy) {
    for (int32_t i = 0; i < GamePro::MAIN_ITEM_MAX; ++i) {
        if (SaveArray::get(economy.mainItemCheckFlgArray, i) != NOT_DUE) continue;
        if (GamePro::MAIN_ITEM_UNLOCK_NUM[static_cast<size_t>(i)] > economy.tapCount) continue;
        SaveArray::set(economy.mainItemCheckFlgArray, i, DUE);
        return true;
    }
    return false;
}

bool ItemNotice::shopInfoDue(const Economy& economy) {
    for (int32_t f = 0; f < GamePro::FLOOR_NUM_MAX; ++f) {
        for (int32_t j = 0; j < GamePro::FLOOR_ITEM_MAX; ++j) {
            if (SaveArray::get(economy.floorItemCheckFlgArray, f, j) == DUE) return true;
        }
    }
    for (int32_t i = 0; i < GamePro::MAIN_ITEM_MAX; ++i) {
        // A due item behind an unbought predecessor is left out: the shop does not turn its flag
        // to seen yet, so counting it would keep the mark lit after a visit.
        if (mainItemReachable(economy, i) &&
            SaveArray::get(economy.mainItemCheckFlgArray, i) == DUE)
            return true;
    }
    return false;
}
