#include "factory/TutoPop.hpp"

#include <algorithm>

#include "runtime/DesignLibrary.hpp"

TutoPop::TutoPop(rt::Clip& mc) : close_btn(rt::requireChildObject(mc, "close_btn")), mc_(mc) {
    mc_.gotoAndStop(1);
    mc_.visible = false;
}

TutoPop::~TutoPop() {
    removeHandler();
}

bool TutoPop::hasPage(int32_t tutoNo) {
    return std::find(PAGE_STEPS.begin(), PAGE_STEPS.end(), tutoNo) != PAGE_STEPS.end();
}

bool TutoPop::_open(int32_t tutoNo) {
    if (!parentMC || !hasPage(tutoNo)) return false;
    stat = 1;
    mc_.visible = true;
    mc_.gotoAndStop(pageFrame(tutoNo));
    removeHandler();
    closeToken_ = close_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { onClose(); });
    return true;
}

void TutoPop::_close() {
    stat = 0;
    mc_.visible = false;
    removeHandler();
}

void TutoPop::removeHandler() {
    if (closeToken_) close_btn.off(closeToken_);
    closeToken_ = {};
}

void TutoPop::onClose() {
    // One press closes the page once, even if the screen is slow to take the popup away.
    if (stat == 0 || !parentMC) return;
    parentMC->playClickSound();
    parentMC->closeTutoPop();
}

void TutoPop::setHint(rt::Clip& hint) {
    hint.mouseEnabled = false;
    hint.mouseChildren = false;
    rt::Clip* clip = &hint;
    // Wrapping past the last frame lands on frame 1, the hidden rest: step on to frame 2 so
    // the loop never blinks. Stopped on frame 1, the hint stays at rest.
    hint.addFrameScript(1, [clip] {
        if (clip->isPlaying()) clip->gotoAndPlay(HINT_LOOP_FIRST);
    });
    stopHint(hint);
}

void TutoPop::playHint(rt::Clip& hint) {
    hint.visible = true;
    hint.gotoAndPlay(HINT_LOOP_FIRST);
}

void TutoPop::stopHint(rt::Clip& hint) {
    hint.gotoAndStop(1);
    hint.visible = false;
}
