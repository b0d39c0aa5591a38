#pragma once
// The gain stage of our mixing: 16-bit samples scaled by any gain, clipped at the 16-bit
// limits instead of wrapping. SDL_mixer's own volume stops at the asset's level, so every
// volume above 1 goes through here.

#include <cstdint>
#include <span>

namespace rt {

// Volumes asked for are clamped to 0..MAX_GAIN; NaN counts as silence.
constexpr double MAX_GAIN = 4.0;

double clampGain(double gain);

// One sample scaled, rounded to nearest and clipped.
int16_t scaleSample(int32_t sample, double gain);

// Scales every sample in place.
void applyGain(std::span<int16_t> samples, double gain);

// Adds `src` scaled into `dst` (both interleaved with `channels` samples a frame), the gain
// moving linearly from `gainFrom` at the first frame towards `gainTo` after the last, so a
// volume change does not click. Sums are clipped.
void mixWithGain(std::span<int16_t> dst, std::span<const int16_t> src, int channels,
                 double gainFrom, double gainTo);

}  // namespace rt
