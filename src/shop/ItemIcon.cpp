/*
 * Drives a shop icon's clip by frame number and its state marks by visibility. The constructor
 * puts everything at rest with the marks hidden; after that the picture, the marks and the looping
 * badge are set by separate calls, none of which updates the others.
 */
#include "shop/ItemIcon.hpp"

#include <string>

#include "runtime/DesignLibrary.hpp"

ItemIcon::ItemIcon(rt::Clip& clip)
    : mc(clip),
      fuka_mark(rt::requireChildObject(clip, "fuka_mark")),
      lock_mark(rt::requireChildObject(clip, "lock_mark")),
      zumi_mark(rt::requireChildObject(clip, "zumi_mark")),
      new_mark(rt::requireChild<rt::Clip>(clip, "new_mark")),
      in_(clip.find<rt::Clip>("_in")) {
    mc.gotoAndStop(1);
    for (rt::DisplayObject* mark : {&fuka_mark, &lock_mark, &zumi_mark}) mark->visible = false;
    // The badge's own frames: at rest it hides and lets touches through; playing, it shows
    // itself and loops without ever coming back to its rest.
    rt::Clip* badge = &new_mark;
    badge->visible = false;
    badge->mouseEnabled = false;
    // The scripts capture the badge's pointer, not `this`, so they never touch the ItemIcon
    // itself.
    badge->addFrameScript(1, [badge] {
        badge->stop();
        badge->visible = false;
        badge->mouseEnabled = false;
    });
    badge->addFrameScript(NEW_FIRST_FRAME, [badge] { badge->visible = true; });
    badge->addFrameScript(NEW_LAST_FRAME, [badge] { badge->gotoAndPlay(NEW_FIRST_FRAME); });
    badge->gotoAndStop(1);
}

// Indices count from 0 and frames from 1: floor 2, item 0 shows frame 3 outside and frame 1
// inside.
void ItemIcon::showFloorItem(int32_t floor, int32_t item) {
    mc.gotoAndStop(floor + 1);
    // The inner clip is optional; without it only the floor's frame is chosen.
    if (!in_) return;
    in_->gotoAndStop(item + 1);
    // Each of the inner pictures holds one floor a frame.
    for (int32_t j = 0; j < static_cast<int32_t>(in_->numChildren()); ++j) {
        // The child count only bounds the names tried: three children mean pic0 to pic2, and
        // absent names are skipped.
        if (auto* pics = in_->find<rt::Clip>("pic" + std::to_string(j)))
            pics->gotoAndStop(floor + 1);
    }
}

void ItemIcon::showMainItem(int32_t item) {
    mc.gotoAndStop(item + 1);
}

void ItemIcon::startNewBadge() {
    new_mark.gotoAndPlay(NEW_FIRST_FRAME);
}

// The first case that applies decides: bought outranks unreachable, and the lock is considered
// only for a reachable item not yet bought.
void ItemIcon::showMainMarks(bool bought, bool reachable, bool unlocked) {
    if (bought) {
        zumi_mark.visible = true;
        return;
    }
    if (!reachable) {
        fuka_mark.visible = true;
        return;
    }
    fuka_mark.visible = false;
    lock_mark.visible = !unlocked;
}

void ItemIcon::showFloorMarks(bool floorOpen, bool unlocked, bool bought) {
    fuka_mark.visible = !floorOpen;
    lock_mark.visible = !unlocked;
    zumi_mark.visible = bought;
}
