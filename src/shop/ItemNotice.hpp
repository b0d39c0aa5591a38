#pragma once
// The rules of the item notice flags (0 not yet due, 1 due and not yet seen in the shop, 2
// seen) that the screens share: when an item becomes due, whether the shop button's info mark
// is due, and whether a main item can be reached at all (item 0, or its predecessor bought).
#include <cstdint>

class Economy;

class ItemNotice {
public:
    static constexpr int32_t NOT_DUE = 0;
    static constexpr int32_t DUE = 1;
    static constexpr int32_t SEEN = 2;

    static bool mainItemReachable(const Economy& economy, int32_t item);
    // The first floor item not yet due that the floor's device count reaches becomes due;
    // true when one did (one a purchase, as one device is bought at a time).
    static bool dueFloorItem(Economy& economy, int32_t floor);
    // The same for the main items and the tap count.
    static bool dueMainItem(Economy& economy);
    // Any floor item due, or any reachable main item due.
    static bool shopInfoDue(const Economy& economy);
};
