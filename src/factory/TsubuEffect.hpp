#pragma once
// One grain that drops from the touch point and fades: a pooled sprite of the tap field.
#include <cstdint>

#include "runtime/Bitmap.hpp"

class TsubuEffect : public rt::Bitmap {
public:
    static constexpr double PARK_X = 5000;
    static constexpr double FADE_STEP = 0.05;
    static constexpr double SINK_STEP = 3;

    explicit TsubuEffect(const rt::ImageInfo* image);

    // Shows the grain centred on (x, y).
    void _set(double px, double py);
    void _del();
    void play_loop();
    bool _isActive() const { return stat != 0; }

    int32_t stat = 0;
};
