/*
 * Answers two read-only questions from the saved flag arrays. The mark query goes through the
 * reachability rule, so a due main item behind an unbought one raises no mark.
 */
#include "shop/ItemNotice.hpp"

#include "app/Economy.hpp"
#include "app/SaveArray.hpp"

bool ItemNotice::mainItemReachable(const Economy& economy, int32_t item) {
    if (!GamePro::isMainItem(item)) return false;
    // Item 0 has no predecessor; the short circuit keeps item - 1 from becoming index -1.
    return item == 0 || SaveArray::get(economy.mainItemBuyFlgArray, item - 1) == 1;
}

bool ItemNotice::shopInfoDue(const Economy& economy) {
    for (int32_t f = 0; f < GamePro::FLOOR_NUM_MAX; ++f) {
        for (int32_t j = 0; j < GamePro::FLOOR_ITEM_MAX; ++j) {
            if (SaveArray::get(economy.floorItemCheckFlgArray, f, j) == DUE) return true;
        }
    }
    for (int32_t i = 0; i < GamePro::MAIN_ITEM_MAX; ++i) {
        if (mainItemReachable(economy, i) &&
            SaveArray::get(economy.mainItemCheckFlgArray, i) == DUE)
            return true;
    }
    return false;
}
