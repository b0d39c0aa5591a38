#pragma once
// The main item row at the top of the shop: the title, a ribbon and the four main item icons.
// The row and its decorations take no touches; its icons do. The clip is the screen's
// chara_field and must outlive this object.
#include <array>
#include <cstdint>

#include "app/GamePro.hpp"
#include "runtime/Clip.hpp"
#include "shop/ItemIcon.hpp"

class ShopMain {
public:
    // Throws std::runtime_error naming a missing child.
    explicit ShopMain(rt::Clip& mc);

    ItemIcon& icon(int32_t item) { return icons_[static_cast<size_t>(item)]; }

    rt::Clip& mc;

private:
    std::array<ItemIcon, GamePro::MAIN_ITEM_MAX> icons_;
};
