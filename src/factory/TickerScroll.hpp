#pragma once
// Glides a one-line text that runs past its box through it, as a ticker does: it holds at its
// start long enough to be read, glides left at a reading pace until its end shows, holds
// there, and starts over. It moves the field by whole units, and only on the frames it is
// stepped: a held text costs its panel no redraw.
#include <cstdint>

namespace rt {
class TextField;
}

class TickerScroll {
public:
    static constexpr int32_t HOLD_START_FRAMES = 48;
    static constexpr int32_t HOLD_END_FRAMES = 96;
    static constexpr double GLIDE_STEP = 3;
    // Room kept after the text's end once it has glided in.
    static constexpr double END_MARGIN = 6;

    // The field's x now is its start.
    explicit TickerScroll(rt::TextField& field);

    // A new text running `overflow` units past the box (none when 0 or less): at its start.
    void restart(double overflow);
    // Back at the start, holding, as if the text had just come.
    void rewind();
    // One frame of the ticker in view.
    void step();

    // How far the text is moved left of its start.
    double offset() const { return offset_; }
    double travel() const { return travel_; }
    bool gliding() const { return phase_ == Phase::Glide; }

private:
    enum class Phase : uint8_t { HoldStart, Glide, HoldEnd };
    void place();

    rt::TextField& field_;
    double startX_;
    double travel_ = 0;
    double offset_ = 0;
    Phase phase_ = Phase::HoldStart;
    int32_t held_ = 0;
};
