/*
 * Shows one floor's details and runs the purchase of its next device. _set must come first,
 * because _open returns early without an owner; _open then picks the floor and _reload fills in
 * the texts, price and layout. A purchase passes through tryBuy to the owner and comes back in
 * bought, which either closes the popup or refreshes it. The same clip serves floor after floor,
 * so each reload sets both the open and the closed look in full.
 */
#include "factory/FloorPop.hpp"

#include <algorithm>

#include "app/GamePro.hpp"
#include "app/MainServices.hpp"
#include "app/SaveArray.hpp"
#include "common/Ad.hpp"
#include "common/NumberFormat.hpp"
#include "factory/FloorPopHost.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"

// The picture's laid-out position is stored in openIcon_ before showOpenLook ever moves it, and
// closedIconPlacement runs last because it needs openIcon_ and the untouched label positions.
FloorPop::FloorPop(rt::Clip& mc)
    : BuyPop(mc),
      name_text(rt::requireChild<rt::TextField>(mc, "name_text")),
      floor_icon(rt::requireChild<rt::Clip>(mc, "floor_icon")),
      fuka_mark(rt::requireChildObject(floor_icon, "fuka_mark")),
      lv_label(rt::requireChildObject(mc, "lv_label")),
      lv_text(rt::requireChild<rt::TextField>(mc, "lv_text")),
      seisan_label(rt::requireChildObject(mc, "seisan_label")),
      seisan_text(rt::requireChild<rt::TextField>(mc, "seisan_text")),
      up_eff(rt::requireChild<rt::Clip>(mc, "up_eff")),
      price_bg(rt::requireChildObject(mc, "price_bg")),
      openIcon_{floor_icon.x, floor_icon.y, floor_icon.scaleX} {
    floor_icon.gotoAndStop(1);
    up_eff.gotoAndStop(1);
    up_eff.mouseEnabled = false;
    up_eff.mouseChildren = false;
    // The effect plays once, then rests on its first frame.
    rt::Clip* eff = &up_eff;
    if (eff->totalFrames() > 1)
        eff->addFrameScript(eff->totalFrames(), [eff] { eff->gotoAndStop(1); });
    closedIcon_ = closedIconPlacement();
}

// Scales the picture about its own centre, between 1 and 1.3 times its open size. Say it spans y
// 50 to 150, lv_label is at 160 and price_bg at 240: the margin is 10, the room ends at 230, and
// 180 / 100 is capped to 1.3. The picture is then 130 high and centred on 140.
FloorPop::Placement FloorPop::closedIconPlacement() const {
    // From the picture's own top down to the price, less the margin the labels keep from it.
    const rt::Rect pic = floor_icon.localBounds();
    const double openBottom = openIcon_.y + (pic.y + pic.h) * openIcon_.scale;
    const double top = openIcon_.y + pic.y * openIcon_.scale;
    const double bottom = price_bg.y - (lv_label.y - openBottom);
    const double scale = openIcon_.scale * std::clamp((bottom - top) / (pic.h * openIcon_.scale),
                                                      1.0, CLOSED_ICON_SCALE_MAX);
    const double centreX = openIcon_.x + (pic.x + pic.w / 2) * openIcon_.scale;
    return {centreX - (pic.x + pic.w / 2) * scale, (top + bottom) / 2 - (pic.y + pic.h / 2) * scale,
            scale};
}

void FloorPop::_set(FloorPopHost& owner, MainServices& services) {
    parentMC = &owner;
    Economy& economy = services.economy;
    souchiNumArray = economy.souchiNumArray;
    floorOpenFlgArray = economy.floorOpenFlgArray;
    setUp(services, false);
}

void FloorPop::_open(int32_t floor) {
    if (!parentMC || !GamePro::isFloor(floor)) return;
    floorNo = floor;
    showOpening();
    floorName = GamePro::getFloorName(floor);
    // Frames count from 1 and floors from 0.
    floor_icon.gotoAndStop(floor + 1);
    _reload();
    listenOpened();
}

void FloorPop::_reload() {
    int32_t count = SaveArray::get(souchiNumArray, floorNo);
    lv_text.setText(NumberFormat::devices(count));
    souchiPrice = GamePro::getSouchiPrice(floorNo, count);
    price_text.setText(NumberFormat::grains(souchiPrice));
    // Guards the division: a floor without devices has no output per device, and the text keeps
    // its former value.
    if (count > 0) {
        const Economy& economy = services().economy;
        double perDevice = economy.floorMpsArray[static_cast<size_t>(floorNo)] / count;
        seisan_text.setText(NumberFormat::perSecond(perDevice));
    }
    showOpenLook(SaveArray::get(floorOpenFlgArray, floorNo) == 1);
}

void FloorPop::showOpenLook(bool open) {
    const Placement& icon = open ? openIcon_ : closedIcon_;
    floor_icon.x = icon.x;
    floor_icon.y = icon.y;
    floor_icon.scaleX = floor_icon.scaleY = icon.scale;
    lv_label.visible = open;
    seisan_label.visible = open;
    lv_text.visible = open;
    seisan_text.visible = open;
    fuka_mark.visible = !open;
    name_text.setText(open ? std::string_view(floorName) : CLOSED_NAME);
}

// The open state is noted before the purchase, since buying the first device opens the floor and
// bought could no longer tell the two cases apart.
bool FloorPop::tryBuy() {
    wasOpen_ = SaveArray::get(floorOpenFlgArray, floorNo) == 1;
    return parentMC->lvUpFloor(floorNo);
}

void FloorPop::bought() {
    const SoundSystem& sound = services().sound;
    sound.play(sound.buySound, *sound.soundTransform150);
    if (!wasOpen_) {
        parentMC->closeFloorPop();
        return;
    }
    _reload();
    // Frame 1 is the resting frame, so the effect is started from the second.
    up_eff.gotoAndPlay(2);
}

// Closing goes through the owner, which takes the clip off the screen as well as closing the
// popup.
void FloorPop::closeThroughOwner() {
    parentMC->closeFloorPop();
}
