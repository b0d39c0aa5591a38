#pragma once
// The main item popup: one main item's picture, name, flavour text with the grains a tap
// yields with it (or the taps that unlock it) and price, bought through the shop's
// buyMainItem.
#include <array>
#include <cstdint>
#include <string>

#include "app/GamePro.hpp"
#include "shop/ItemPopBase.hpp"

class MainItemPop : public ItemPopBase {
public:
    using ItemPopBase::ItemPopBase;

    // Opened by the shop once it has placed the popup at the origin; an out-of-range number
    // opens nothing.
    void _open(int32_t itemNo, int32_t unlockFlg, int32_t buyFlg);

    static constexpr std::array<int32_t, GamePro::MAIN_ITEM_MAX> MAIN_ITEM_MAGNI =
        GamePro::MAIN_ITEM_MAGNI;
    static constexpr std::array<int32_t, GamePro::MAIN_ITEM_MAX> MAIN_ITEM_UNLOCK_NUM =
        GamePro::MAIN_ITEM_UNLOCK_NUM;

private:
    std::string effectText() const override;
    std::string unlockText() const override;
    bool buyThroughShop() override;
    void closeThroughShop() override;
};
