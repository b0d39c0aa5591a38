/*
 * Moves a panel in and out by position alone, without touching its visibility, and reaches the
 * derived panel's part and owner message through webPart and tellClosed.
 */
#include "ads/FullScreenPanel.hpp"

FullScreenPanel::~FullScreenPanel() {
    if (closeButton_ && closeToken_) closeButton_->off(closeToken_);
}

bool FullScreenPanel::bringIn() {
    // Raising comes before the failure test, so a failed panel is still reordered.
    if (parent()) parent()->raiseToTop(this);
    if (stat == FAILED) return false;
    x = 0;
    y = 0;
    return true;
}

void FullScreenPanel::moveAway() {
    x = AWAY;
    y = AWAY;
}

void FullScreenPanel::closeWith(int32_t flg) {
    moveAway();
    webPart()._stop();
    tellClosed(flg);
}

void FullScreenPanel::listenClose(rt::DisplayObject& button) {
    closeButton_ = &button;
    closeToken_ = button.on(rt::TouchType::Down, [this](rt::TouchEvent&) { closeWith(0); });
}
