#include "runtime/audio/SampleGain.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

namespace {
// Clipped, then rounded half away from zero as std::lround does, without its library call per
// sample (the music is mixed through here 88,200 samples a second): the part past the
// truncation is exact, so only true halves go outward.
int16_t clip(double value) {
    constexpr double LOW = std::numeric_limits<int16_t>::min();
    constexpr double HIGH = std::numeric_limits<int16_t>::max();
    if (!(value == value)) return 0;  // NaN: silence
    double v = std::clamp(value, LOW, HIGH);
    auto whole = static_cast<int32_t>(v);  // toward zero
    double part = v - static_cast<double>(whole);
    return static_cast<int16_t>(whole + (part >= 0.5) - (part <= -0.5));
}
}  // namespace

double clampGain(double gain) {
    if (!(gain > 0.0)) return 0.0;
    return std::min(gain, MAX_GAIN);
}

int16_t scaleSample(int32_t sample, double gain) {
    return clip(sample * gain);
}

void applyGain(std::span<int16_t> samples, double gain) {
    for (int16_t& sample : samples) sample = scaleSample(sample, gain);
}

void mixWithGain(std::span<int16_t> dst, std::span<const int16_t> src, int channels,
                 double gainFrom, double gainTo) {
    const size_t count = std::min(dst.size(), src.size());
    const size_t step = channels > 0 ? static_cast<size_t>(channels) : 1;
    const size_t frames = count / step;
    if (frames == 0) return;
    const double slope = (gainTo - gainFrom) / static_cast<double>(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        const double gain = gainFrom + slope * static_cast<double>(frame);
        for (size_t i = frame * step; i < (frame + 1) * step; ++i)
            dst[i] = clip(dst[i] + src[i] * gain);
    }
}

}  // namespace rt
