/*
 * Applies starts, pauses and resumes to the banner slots and gives way to the full-screen panels.
 * Everything hangs on pointers that may still be null, so group operations skip a slot that is not
 * built. A panel counts as started through the StartFlg of its web view part, and resumeAll does
 * nothing while one is.
 */
#include "common/AdSlots.hpp"

#include <string>

#include "runtime/Container.hpp"

Ad* AdSlots::slot(AdSlot s) const {
    switch (s) {
        case AdSlot::Fotter:
            return ad_fotter.get();
        case AdSlot::Rectangle:
            return ad_300_250.get();
        case AdSlot::Large:
            return ad_600_500.get();
        case AdSlot::Icon1:
            return ad_icon1.get();
        case AdSlot::Icon2:
            return ad_icon2.get();
    }
    return nullptr;
}

void AdSlots::eachAd(AdSlotSet slots, void (Ad::*op)()) const {
    for (AdSlot s :
         {AdSlot::Fotter, AdSlot::Rectangle, AdSlot::Large, AdSlot::Icon1, AdSlot::Icon2}) {
        Ad* ad = slots.has(s) ? slot(s) : nullptr;
        if (ad) (ad->*op)();
    }
}

void AdSlots::pauseAll() const {
    // The large slot first, as the slots were built.
    for (Ad* ad :
         {ad_600_500.get(), ad_300_250.get(), ad_fotter.get(), ad_icon1.get(), ad_icon2.get()}) {
        if (ad) ad->_chudan();
    }
}

void AdSlots::resumeAll(bool idlePopupUp) const {
    // Also returns when the large slot is missing, so the next line can use it unchecked.
    if (fullScreenPanelStarted() || !ad_600_500) return;
    ad_600_500->_onActive();
    if (idlePopupUp) return;
    for (Ad* ad : {ad_300_250.get(), ad_fotter.get(), ad_icon1.get(), ad_icon2.get()}) {
        if (ad) ad->_onActive();
    }
}

void AdSlots::startLargeAd(const rt::Rect& area, int32_t reloadSeconds) const {
    // Needs ad_600_500 to be built. The slot gets its place and reload time before it starts.
    ad_600_500->_set(area, reloadSeconds);
    ad_600_500->_start();
}

void AdSlots::stopLargeAd() const {
    ad_600_500->_stop();
}

bool AdSlots::fullScreenPanelStarted() const {
    // StartFlg is set by the start, not by the load, so a panel whose page is still loading counts
    // too.
    return (ad_zengamen && ad_zengamen->adZengamen.StartFlg == 1) ||
           (ad_appJisha && ad_appJisha->adZengamen.StartFlg == 1);
}

void AdSlots::hideFullScreenPanels() const {
    if (ad_zengamen && ad_zengamen->adZengamen.StartFlg == 1) {
        // Stopping clears StartFlg, so a second call leaves the panel alone and resumeAll is free
        // to run again.
        ad_zengamen->adZengamen._stop();
        ad_zengamen->x = Zengamen::AWAY;
    }
    if (ad_appJisha && ad_appJisha->adZengamen.StartFlg == 1) {
        ad_appJisha->adZengamen._stop();
        ad_appJisha->x = Appjisha::AWAY;
    }
}

void AdSlots::setAdFrames(int32_t adNo, bool shown,
                          const std::vector<rt::Container*>& places) const {
    // Slot 3 looks for a child named "waku3". Null places are passed over without a log line.
    std::string frame = "waku" + std::to_string(adNo);
    for (rt::Container* place : places) {
        if (!place) continue;
        rt::DisplayObject* waku = place->getChildByName(frame);
        if (!waku) {
            adEnv.log.debug(std::string(shown ? "callBackAdOK" : "callBackAdNG") + ": no " + frame +
                            " in " + place->name);
            continue;
        }
        waku->visible = shown;
    }
}
