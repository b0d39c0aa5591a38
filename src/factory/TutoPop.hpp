#pragma once
// The tutorial popup: one clip whose frames are its pages, the page of tutorial step s on
// frame s + 1. Only the steps that wait for the player to read have a page (0, 2 and 6); the
// frames between them are never shown. Also the two hint clips the tutorial points with.
// The clip must outlive this object, which takes its handler off the close button when destroyed.
#include <array>
#include <cstdint>

#include "factory/TutoPopHost.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"

class TutoPop {
public:
    // The steps that show a page, in order.
    static constexpr std::array<int32_t, 3> PAGE_STEPS = {0, 2, 6};
    // A hint clip rests hidden on frame 1 and loops frames 2 to 25 while it points.
    static constexpr int32_t HINT_LOOP_FIRST = 2;
    static constexpr int32_t HINT_LOOP_LAST = 25;

    // Takes a clip built from the popup's design: hidden and stopped on frame 1.
    explicit TutoPop(rt::Clip& mc);
    ~TutoPop();
    TutoPop(const TutoPop&) = delete;
    TutoPop& operator=(const TutoPop&) = delete;

    static bool hasPage(int32_t tutoNo);
    static int32_t pageFrame(int32_t tutoNo) { return tutoNo + 1; }

    void _set(TutoPopHost& owner) { parentMC = &owner; }
    // Shows the page of step tutoNo and listens to the close button. Refused (false, the
    // popup stays as it was) for a step without a page or before _set.
    bool _open(int32_t tutoNo);
    void _close();
    void _remove() { _close(); }

    // Hint clips: they never take touches, so taps reach the bar or the floor beneath.
    static void setHint(rt::Clip& hint);
    static void playHint(rt::Clip& hint);
    static void stopHint(rt::Clip& hint);

    rt::Clip& mc() const { return mc_; }

    TutoPopHost* parentMC = nullptr;
    int32_t stat = 0;
    rt::DisplayObject& close_btn;

private:
    void onClose();
    void removeHandler();

    rt::Clip& mc_;
    rt::ListenerToken closeToken_;
};
