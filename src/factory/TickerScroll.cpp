/*
 * Cycles a field through hold, glide and hold, with the phase, a frame counter and an offset as
 * its whole moving state; restart sets the distance, and each step advances one frame.
 */
#include "factory/TickerScroll.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/TextField.hpp"

TickerScroll::TickerScroll(rt::TextField& field) : field_(field), startX_(field.x) {}

void TickerScroll::restart(double overflow) {
    // Whole units, so the glyphs stay crisp at every step.
    travel_ = overflow > 0 ? std::ceil(overflow + END_MARGIN) : 0;
    rewind();
}

void TickerScroll::rewind() {
    phase_ = Phase::HoldStart;
    held_ = 0;
    offset_ = 0;
    place();
}

void TickerScroll::step() {
    if (travel_ <= 0) return;
    switch (phase_) {
        case Phase::HoldStart:
            if (++held_ < HOLD_START_FRAMES) return;
            phase_ = Phase::Glide;
            return;
        case Phase::Glide:
            // The cap makes the last glide step land exactly on travel_: an overflow of 10 gives
            // 16, reached through 3, 6, 9, 12, 15 and 16.
            offset_ = std::min(travel_, offset_ + GLIDE_STEP);
            place();
            if (offset_ < travel_) return;
            phase_ = Phase::HoldEnd;
            held_ = 0;
            return;
        case Phase::HoldEnd:
            if (++held_ < HOLD_END_FRAMES) return;
            rewind();
            return;
    }
}

void TickerScroll::place() {
    double x = startX_ - offset_;
    if (field_.x != x) field_.x = x;
}
