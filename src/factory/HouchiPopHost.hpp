#pragma once
// What the idle popup needs from the screen it belongs to (factory, shop or records screen),
// and through it from the large ad slot that Main owns.
#include <cstdint>

#include "runtime/Geometry.hpp"

class HouchiPopHost {
public:
    virtual ~HouchiPopHost() = default;
    // The close button's call: the screen runs HouchiPop::closeOnScreen().
    virtual void closeHouchiPop() = 0;
    // The click sound at the click volume.
    virtual void playClickSound() = 0;

    // Main's large slot, placed over the popup's marker (stage units) and started.
    virtual void startLargeAd(const rt::Rect& area, int32_t reloadSeconds) = 0;
    virtual void stopLargeAd() = 0;

    // The screen's own ad slots, paused while the popup covers them.
    virtual void chudanAd() = 0;
    virtual void activeAd() = 0;
    // All sound off and back on without touching the saved mute setting.
    virtual void soundOffNoSave() = 0;
    virtual void soundOnNoSave() = 0;
};
