/*
 * Runs the part of an item popup that does not depend on the kind of item: it stores the numbers,
 * shows texts and marks by state, and finishes a purchase. The derived class checks the range and
 * picks the picture, then calls openWith, which calls back for the texts.
 */
#include "shop/ItemPopBase.hpp"

#include "app/MainServices.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"
#include "shop/ItemPopHost.hpp"

ItemPopBase::ItemPopBase(rt::Clip& mc)
    : BuyPop(mc),
      name_text(rt::requireChild<rt::TextField>(mc, "name_text")),
      info_text(rt::requireChild<rt::TextField>(mc, "info_text")),
      zumi_text(rt::requireChildObject(mc, "zumi_text")),
      lock_mark(rt::requireChildObject(mc, "lock_mark")),
      icon_(rt::requireChild<rt::Clip>(mc, "item_icon")) {
    mc.visible = false;
    lock_mark.visible = false;
}

// Needed before any opening: the derived _open methods return at once while parentMC is null.
void ItemPopBase::_set(ItemPopHost& owner, MainServices& services) {
    parentMC = &owner;
    setUp(services, true);
}

void ItemPopBase::openWith(int32_t item, int32_t unlock, int32_t bought, double price,
                           std::string_view name) {
    itemNo = item;
    unlockFlg = unlock;
    buyFlg = bought;
    itemPrice = price;
    itemName = name;
    showOpening();
    _reload();
    listenOpened();
}

void ItemPopBase::_reload() {
    name_text.setText(itemName);
    price_text.setText(NumberFormat::grains(itemPrice));
    bool bought = buyFlg == 1;
    // Bought wins over locked: buyFlg 1 with unlockFlg 0 shows the bought mark, no lock and the
    // effect text.
    bool locked = !bought && unlockFlg == 0;
    zumi_text.visible = bought;
    buy_btn.visible = !bought;
    lock_mark.visible = locked;
    info_text.setText(locked ? unlockText() : effectText());
}

void ItemPopBase::bought() {
    parentMC->reloadItemIcon();
    closeThroughShop();
    const SoundSystem& sound = services().sound;
    sound.play(sound.buySound, *sound.soundTransform150);
}
