#pragma once
// The game's content: floors, devices, floor items, main items, prices and the screen bands.
// Constant tables only; the lookups check their arguments and answer 0 or "" when out of range.

#include <array>
#include <cstdint>
#include <string_view>

class GamePro {
public:
    static constexpr int32_t FLOOR_NUM_MAX = 13;
    static constexpr int32_t FLOOR_ITEM_MAX = 3;
    static constexpr int32_t MAIN_ITEM_MAX = 4;

    static constexpr int32_t CHARA_FIELD_HEIGHT = 500;
    static constexpr int32_t FLOOR_HEIGHT = 180;
    static constexpr int32_t MENU_BAR_HEIGHT = 200;
    static constexpr int32_t INFO_BAR_HEIGHT = 100;

    // Grains per second of one device, per floor.
    static constexpr std::array<double, FLOOR_NUM_MAX> SOUCHI_MPS_ARRAY = {
        0.1, 0.5, 2, 10, 40, 100, 400, 6666, 98765, 1199998.8, 20000000, 130000000, 3120000000,
    };
    // Price of the first device, per floor.
    static constexpr std::array<double, FLOOR_NUM_MAX> souchiBasePriceArray = {
        15,      100,       400,         2500,        12000,         55000,          250000,
        1777777, 133333333, 44000000000, 78000000000, 1560000000000, 62400000000000,
    };

    static constexpr std::array<int32_t, FLOOR_ITEM_MAX> FLOOR_ITEM_MAGNI = {2, 20, 200};
    static constexpr std::array<int32_t, FLOOR_ITEM_MAX> FLOOR_ITEM_UNLOCK_NUM = {0, 20, 100};

    static constexpr std::array<int32_t, MAIN_ITEM_MAX> MAIN_ITEM_MAGNI = {20, 400, 10000, 1000000};
    static constexpr std::array<int32_t, MAIN_ITEM_MAX> MAIN_ITEM_UNLOCK_NUM = {100, 500, 1200,
                                                                                2000};

    // Each further device costs 1.15 times the one before.
    static constexpr double SOUCHI_PRICE_RATE = 1.15;

    static std::string_view getFloorName(int floor);
    static std::string_view getFloorNameShort(int floor);
    // The next device's price with `owned` devices on the floor, multiplied up step by step
    // (not by a power: the last bits differ and purchases compare against this exact value).
    static double getSouchiPrice(int floor, int owned);
    static double getFloorItemPrice(int floor, int item);
    static std::string_view getFloorItemName(int floor, int item);
    static std::string_view getFloorItemText(int floor, int item);
    static std::string_view getMainItemName(int item);
    static std::string_view getMainItemText(int item);
    static double getMainItemPrice(int item);

    static bool isFloor(int floor) { return floor >= 0 && floor < FLOOR_NUM_MAX; }
    static bool isFloorItem(int item) { return item >= 0 && item < FLOOR_ITEM_MAX; }
    static bool isMainItem(int item) { return item >= 0 && item < MAIN_ITEM_MAX; }
};
