#pragma once
// One item icon of the shop: its picture (a floor item's by floor and item number, or a main
// item's) and its four marks: not available, locked, bought and the looping NEW badge. The
// clip belongs to the screen's tree and must outlive this object.
#include <cstdint>

#include "runtime/Clip.hpp"

class ItemIcon {
public:
    // The badge loops frames 2 to 13; frame 1 is its hidden rest.
    static constexpr int32_t NEW_FIRST_FRAME = 2;
    static constexpr int32_t NEW_LAST_FRAME = 13;

    // Hides every mark and stops every timeline but the badge's. Throws std::runtime_error
    // naming a missing child.
    explicit ItemIcon(rt::Clip& mc);

    // Frame floor + 1 of the icon, item + 1 of its inner picture.
    void showFloorItem(int32_t floor, int32_t item);
    // Frame item + 1.
    void showMainItem(int32_t item);
    // Shown from now on, looping its animation for as long as the screen lives.
    void startNewBadge();

    // The marks of a main item by its state; a bought item leaves its other marks as they are.
    void showMainMarks(bool bought, bool reachable, bool unlocked);
    // The marks of a floor item, each decided by itself.
    void showFloorMarks(bool floorOpen, bool unlocked, bool bought);

    rt::Clip& mc;
    rt::DisplayObject& fuka_mark;
    rt::DisplayObject& lock_mark;
    rt::DisplayObject& zumi_mark;
    rt::Clip& new_mark;

private:
    rt::Clip* in_ = nullptr;
};
