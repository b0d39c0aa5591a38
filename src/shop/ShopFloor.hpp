#pragma once
// One shop floor row: the floor's art, its label, a not-available cover while the floor is
// closed, and its three floor item icons. The row itself takes no touches; its icons do.
#include <array>
#include <cstdint>
#include <memory>

#include "app/GamePro.hpp"
#include "runtime/Clip.hpp"
#include "shop/ItemIcon.hpp"

namespace rt {
class DesignLibrary;
class TextField;
}  // namespace rt

class ShopFloor {
public:
    // Builds the row's clip, named floorArray[myNumber]. Throws std::runtime_error when the
    // design lacks the row or one of its children.
    ShopFloor(const rt::DesignLibrary& design, int32_t myNumber, int32_t releaseFlg);

    ItemIcon& icon(int32_t item) { return icons_[static_cast<size_t>(item)]; }
    const std::shared_ptr<rt::Clip>& clip() const { return mc_; }

    const int32_t myNumber;

private:
    static std::shared_ptr<rt::Clip> buildRow(const rt::DesignLibrary& design, int32_t myNumber);

    std::shared_ptr<rt::Clip> mc_;

public:
    rt::DisplayObject& fuka_mark;
    rt::TextField& num_text;

private:
    std::array<ItemIcon, GamePro::FLOOR_ITEM_MAX> icons_;
};
