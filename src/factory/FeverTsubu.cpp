/*
 * Moves one grain through its states: _set() stands it up, _tap() lets only a standing grain fall,
 * and play_loop() drops it until _del() frees and parks it.
 */
#include "factory/FeverTsubu.hpp"

FeverTsubu::FeverTsubu(int32_t number, const rt::ImageInfo* image) : myNumber(number) {
    auto picture = std::make_shared<rt::Bitmap>(image);
    picture->smoothing = true;
    rt::Rect box = picture->contentRect();
    // Centres the picture on the grain's origin, so x and y are its middle.
    picture->x = -box.w / 2;
    picture->y = -box.h / 2;
    bmp = addChild(std::move(picture));
    mouseEnabled = false;
    mouseChildren = false;
    bmp->mouseEnabled = false;
    x = PARK_X;
    visible = false;
}

void FeverTsubu::_set(double px, double py) {
    stat = STANDING;
    visible = true;
    x = px;
    y = py;
}

void FeverTsubu::_del() {
    stat = FREE;
    visible = false;
    x = PARK_X;
}

bool FeverTsubu::_tap() {
    if (stat != STANDING) return false;
    stat = FALLING;
    return true;
}

void FeverTsubu::play_loop() {
    if (stat != FALLING) return;
    y += FALL_STEP;
    if (y > FALL_END_Y) _del();
}
