#include "shop/ItemPopBase.hpp"

#include "app/MainServices.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"
#include "shop/ShopScene.hpp"

ItemPopBase::ItemPopBase(rt::Clip& mc)
    : mc_(mc),
      name_text(rt::requireChild<rt::TextField>(mc, "name_text")),
      info_text(rt::requireChild<rt::TextField>(mc, "info_text")),
      price_text(rt::requireChild<rt::TextField>(mc, "price_text")),
      zumi_text(rt::requireChildObject(mc, "zumi_text")),
      buy_btn(rt::requireChildObject(mc, "buy_btn")),
      close_btn(rt::requireChildObject(mc, "close_btn")),
      lock_mark(rt::requireChildObject(mc, "lock_mark")),
      icon_(rt::requireChild<rt::Clip>(mc, "item_icon")),
      icon1_(rt::requireChildObject(mc, "icon1")) {
    mc_.stop();
    mc_.visible = false;
    lock_mark.visible = false;
}

ItemPopBase::~ItemPopBase() {
    removeHandlers();
}

void ItemPopBase::_set(ShopScene& owner) {
    parentMC = &owner;
    // The shake takes the price text's layout position as its resting place.
    shake_ = std::make_unique<PriceShake>(price_text, owner.parentMC.util);
    setAd();
}

void ItemPopBase::openWith(int32_t item, int32_t unlock, int32_t bought, double price,
                           std::string_view name) {
    itemNo = item;
    unlockFlg = unlock;
    buyFlg = bought;
    itemPrice = price;
    itemName = name;
    stat = 1;
    mc_.visible = true;
    shake_->resetLook();
    _reload();
    removeHandlers();
    buyToken_ = buy_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { onBuy(); });
    closeToken_ = close_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { onClose(); });
    startAd();
}

void ItemPopBase::_reload() {
    name_text.setText(itemName);
    price_text.setText(NumberFormat::grains(itemPrice));
    bool bought = buyFlg == 1;
    bool locked = !bought && unlockFlg == 0;
    zumi_text.visible = bought;
    buy_btn.visible = !bought;
    lock_mark.visible = locked;
    info_text.setText(locked ? unlockText() : effectText());
}

void ItemPopBase::_close() {
    stopAd();
    if (shake_) shake_->clear();
    stat = 0;
    mc_.visible = false;
    removeHandlers();
}

void ItemPopBase::removeHandlers() {
    if (buyToken_) buy_btn.off(buyToken_);
    if (closeToken_) close_btn.off(closeToken_);
    buyToken_ = {};
    closeToken_ = {};
}

void ItemPopBase::play_loop() {
    if (stat == 0 || !parentMC) return;
    bool affordable = parentMC->parentMC.economy.checkBuy(itemPrice);
    buy_btn.colorMul = affordable ? color_transform2 : color_transform;
    shake_->play_loop();
}

void ItemPopBase::setFailDisp() {
    shake_->setFailDisp();
}

void ItemPopBase::onBuy() {
    // A locked item's button is shown but does nothing, not even a sound.
    if (buyFlg != 0 || unlockFlg == 0) return;
    const SoundSystem& sound = parentMC->parentMC.sound;
    if (!buyThroughShop()) {
        sound.play(sound.beepSound, *sound.soundTransform100);
        setFailDisp();
        return;
    }
    parentMC->reloadItemIcon();
    closeThroughShop();
    sound.play(sound.buySound, *sound.soundTransform150);
}

void ItemPopBase::onClose() {
    closeThroughShop();
    const SoundSystem& sound = parentMC->parentMC.sound;
    sound.play(sound.clickSound, *sound.clickSoundTransform);
}

void ItemPopBase::setAd() {
    if (parentMC) parentMC->parentMC.ad_icon1->_set(Ad::markerRect(icon1_, mc_), AD_RELOAD_SECONDS);
}

void ItemPopBase::startAd() {
    if (!parentMC) return;
    Ad& icon1 = *parentMC->parentMC.ad_icon1;
    icon1._setOnly(Ad::markerRect(icon1_, mc_), AD_RELOAD_SECONDS);
    icon1._start();
}

void ItemPopBase::stopAd() {
    if (parentMC) parentMC->parentMC.ad_icon1->_stop();
}
