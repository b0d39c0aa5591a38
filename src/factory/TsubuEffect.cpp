#include "factory/TsubuEffect.hpp"

TsubuEffect::TsubuEffect(const rt::ImageInfo* image) : rt::Bitmap(image) {
    smoothing = true;
    // A grain over the bar must not swallow the next tap on it.
    mouseEnabled = false;
    x = PARK_X;
    visible = false;
}

void TsubuEffect::_set(double px, double py) {
    stat = 1;
    visible = true;
    rt::Rect box = contentRect();
    x = px - box.w / 2;
    y = py - box.h / 2;
    alpha = 1;
}

void TsubuEffect::_del() {
    stat = 0;
    visible = false;
}

void TsubuEffect::play_loop() {
    if (stat == 0) return;
    alpha -= FADE_STEP;
    y += SINK_STEP;
    if (alpha <= 0) _del();
}
