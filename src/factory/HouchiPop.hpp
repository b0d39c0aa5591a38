#pragma once
// The idle popup: opens over whichever screen shows when the player has left the game alone
// for a minute. It covers the screen, shows the large ad slot over its marker and has a close
// button. Each screen has its own, placed in its design and driven through this class.
// The clip must outlive this object, which takes its handlers off the clip when destroyed.
#include <cstdint>

#include "app/Screen.hpp"
#include "factory/HouchiPopHost.hpp"
#include "runtime/Clip.hpp"

class HouchiPop {
public:
    static constexpr int32_t AD_RELOAD_SECONDS = 40;
    static constexpr double CLOSED_X = Screen::CLOSED_X;

    // Hides the clip. Throws std::runtime_error naming a missing child.
    explicit HouchiPop(rt::Clip& mc);
    ~HouchiPop();
    HouchiPop(const HouchiPop&) = delete;
    HouchiPop& operator=(const HouchiPop&) = delete;

    void _set(HouchiPopHost& parentMC);
    // Opening an open popup places and starts the slot again.
    void _open();
    void _close();
    void _remove();

    // The screen's openHouchiPop(): its own slots paused, the popup at the origin and open,
    // all sound off.
    void openOnScreen();
    // The screen's closeHouchiPop(): the popup away and closed, the slots resumed, the sound
    // back.
    void closeOnScreen();

    // The marker's rectangle on the stage: where the large slot goes.
    rt::Rect adArea() const;

    rt::Clip& mc;
    HouchiPopHost* parentMC = nullptr;
    int32_t stat = 0;

    rt::DisplayObject& close_btn;
    rt::DisplayObject& ad_dummy;
    rt::DisplayObject& waku6;

private:
    void closeDown();
    void removeHandler();

    rt::ListenerToken closeToken_;
};
