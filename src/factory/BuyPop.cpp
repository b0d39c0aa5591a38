/*
 * Runs a buy popup from opening to closing and leaves the sale itself to the derived class. setUp
 * has to come first, as it supplies the services and the shake. Each opening then calls
 * showOpening and listenOpened, and _close undoes both. stat is 1 while the popup is open and lets
 * play_loop work.
 */
#include "factory/BuyPop.hpp"

#include "app/MainServices.hpp"
#include "common/Ad.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"

BuyPop::BuyPop(rt::Clip& mc)
    : price_text(rt::requireChild<rt::TextField>(mc, "price_text")),
      buy_btn(rt::requireChildObject(mc, "buy_btn")),
      mc_(mc),
      close_btn(rt::requireChildObject(mc, "close_btn")),
      icon1_(rt::requireChildObject(mc, "icon1")) {
    mc_.stop();
}

BuyPop::~BuyPop() {
    // The clip outlives the popup, and its listeners capture this.
    removeHandlers();
}

void BuyPop::setUp(MainServices& services, bool placeOnOpen) {
    services_ = &services;
    placeOnOpen_ = placeOnOpen;
    // The shake takes the price text's layout position as its resting place.
    shake_ = std::make_unique<PriceShake>(price_text, services.util);
    services.ad_icon1->_set(Ad::markerRect(icon1_, mc_), AD_RELOAD_SECONDS);
}

void BuyPop::showOpening() {
    stat = 1;
    mc_.visible = true;
    shake_->resetLook();
}

void BuyPop::listenOpened() {
    // Old listeners go first; otherwise a second call would leave two on the button and one touch
    // would buy twice.
    removeHandlers();
    buyToken_ = buy_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { onBuy(); });
    closeToken_ = close_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { onClose(); });
    startAd();
}

void BuyPop::_close() {
    stopAd();
    // Without setUp there is no shake yet, and closing must still work.
    if (shake_) shake_->clear();
    stat = 0;
    mc_.visible = false;
    removeHandlers();
}

void BuyPop::removeHandlers() {
    if (buyToken_) buy_btn.off(buyToken_);
    if (closeToken_) close_btn.off(closeToken_);
    buyToken_ = {};
    closeToken_ = {};
}

void BuyPop::play_loop() {
    if (stat == 0 || !services_) return;
    // Out of reach gives 1 - 0.4 = 0.6 on red, green and blue; alpha stays 1.
    auto level = static_cast<float>(services_->economy.checkBuy(price()) ? 1 : 1 - shade);
    buy_btn.colorMul = {level, level, level, 1};
    shake_->play_loop();
}

void BuyPop::setFailDisp() {
    shake_->setFailDisp();
}

void BuyPop::onBuy() {
    if (!buyable()) return;
    if (!tryBuy()) {
        const SoundSystem& sound = services_->sound;
        sound.play(sound.beepSound, *sound.soundTransform100);
        setFailDisp();
        return;
    }
    bought();
}

void BuyPop::onClose() {
    const SoundSystem& sound = services_->sound;
    sound.play(sound.clickSound, *sound.clickSoundTransform);
    // The popup does not call _close here; the owner decides how it closes.
    closeThroughOwner();
}

void BuyPop::startAd() {
    if (!services_) return;
    Ad& icon1 = *services_->ad_icon1;
    // Another popup may have moved the shared slot since setUp, so it is put back on this marker
    // before it starts.
    if (placeOnOpen_) icon1._setOnly(Ad::markerRect(icon1_, mc_), AD_RELOAD_SECONDS);
    icon1._start();
}

void BuyPop::stopAd() {
    if (services_) services_->ad_icon1->_stop();
}
