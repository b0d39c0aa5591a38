#pragma once
// The floor item popup: one floor item's picture, name, flavour text with what it multiplies
// (or what unlocks it) and price, bought through the shop's buyFloorItem.
#include <array>
#include <cstdint>
#include <string>

#include "app/GamePro.hpp"
#include "shop/ItemPopBase.hpp"

class ItemPop : public ItemPopBase {
public:
    using ItemPopBase::ItemPopBase;

    // Opened by the shop once it has placed the popup at the origin; out-of-range numbers
    // open nothing.
    void _open(int32_t floorNo, int32_t itemNo, int32_t unlockFlg, int32_t buyFlg);

    static constexpr std::array<int32_t, GamePro::FLOOR_ITEM_MAX> FLOOR_ITEM_MAGNI =
        GamePro::FLOOR_ITEM_MAGNI;
    static constexpr std::array<int32_t, GamePro::FLOOR_ITEM_MAX> FLOOR_ITEM_UNLOCK_NUM =
        GamePro::FLOOR_ITEM_UNLOCK_NUM;

    int32_t floorNo = 0;
    std::string floorName;

private:
    std::string effectText() const override;
    std::string unlockText() const override;
    bool buyThroughShop() override;
    void closeThroughShop() override;
};
