/*
 * Scans the notice flags, floor items first and then main items, stopping at the first news.
 */
#include "common/ShopNotice.hpp"

#include "app/SaveArray.hpp"

bool ShopNotice::hasNews(const Economy& e) {
    for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
        for (int32_t j = 0; j < GamePro::FLOOR_ITEM_MAX; ++j) {
            if (SaveArray::get(e.floorItemCheckFlgArray, i, j) == 1) return true;
        }
    }
    for (int32_t i = 0; i < GamePro::MAIN_ITEM_MAX; ++i) {
        // With item 0 bought and item 1 not, item 2 is passed over even when flagged 1.
        bool reachable = i == 0 || SaveArray::get(e.mainItemBuyFlgArray, i - 1) == 1;
        if (reachable && SaveArray::get(e.mainItemCheckFlgArray, i) == 1) return true;
    }
    return false;
}
