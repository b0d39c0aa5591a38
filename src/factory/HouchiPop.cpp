/*
 * Runs a popup clip that belongs to a screen, which must be given through _set() before
 * openOnScreen() or closeOnScreen() has any effect. Those two wrap _open() and _close() in calls
 * that pause and resume the host's own ads and sound. A press on the close button only notifies
 * the host, which closes the popup from there.
 */
#include "factory/HouchiPop.hpp"

#include "runtime/DesignLibrary.hpp"

HouchiPop::HouchiPop(rt::Clip& mcIn)
    : mc(mcIn),
      close_btn(rt::requireChildObject(mcIn, "close_btn")),
      ad_dummy(rt::requireChildObject(mcIn, "ad_dummy")),
      waku6(rt::requireChildObject(mcIn, "waku6")) {
    mc.visible = false;
    // The marker only lends its place and size; the frame shows once an ad has loaded.
    ad_dummy.mouseEnabled = false;
    waku6.mouseEnabled = false;
    waku6.visible = false;
}

HouchiPop::~HouchiPop() {
    removeHandler();
}

void HouchiPop::_set(HouchiPopHost& parentMCIn) {
    parentMC = &parentMCIn;
}

void HouchiPop::_open() {
    // Opening twice must not leave two close handlers, or one press would close twice.
    removeHandler();
    stat = 1;
    mc.visible = true;
    closeToken_ = close_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { closeDown(); });
    if (parentMC) parentMC->startLargeAd(adArea(), AD_RELOAD_SECONDS);
}

void HouchiPop::_close() {
    stat = 0;
    mc.visible = false;
    removeHandler();
    if (parentMC) parentMC->stopLargeAd();
}

void HouchiPop::_remove() {
    _close();
}

void HouchiPop::openOnScreen() {
    if (!parentMC) return;
    parentMC->chudanAd();
    // Moved before _open(), because adArea() reads the marker's stage bounds there.
    mc.x = 0;
    mc.y = 0;
    _open();
    parentMC->soundOffNoSave();
}

void HouchiPop::closeOnScreen() {
    if (!parentMC) return;
    mc.x = CLOSED_X;
    _close();
    parentMC->activeAd();
    parentMC->soundOnNoSave();
}

rt::Rect HouchiPop::adArea() const {
    return ad_dummy.stageBounds();
}

void HouchiPop::closeDown() {
    if (!parentMC) return;
    parentMC->playClickSound();
    parentMC->closeHouchiPop();
}

void HouchiPop::removeHandler() {
    if (closeToken_) close_btn.off(closeToken_);
    closeToken_ = {};
}
