#include "runtime/audio/SampleGain.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "runtime/CpuFeatures.hpp"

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

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

const bool HAS_AVX2 = hasAvx2();

// Four samples at a time, in doubles as `clip` works: the same products, sums, clipping and
// rounding, lane by lane (no fused multiply-add: each step rounds as the scalar one does).
// Mono or stereo only; returns the samples done, a whole number of frames.
__attribute__((target("avx2"))) size_t mixAvx2(int16_t* dst, const int16_t* src, size_t count,
                                               size_t step, double gainFrom, double slope) {
    const __m256d low = _mm256_set1_pd(std::numeric_limits<int16_t>::min());
    const __m256d high = _mm256_set1_pd(std::numeric_limits<int16_t>::max());
    const __m256d half = _mm256_set1_pd(0.5), minusHalf = _mm256_set1_pd(-0.5);
    const __m256d from = _mm256_set1_pd(gainFrom), slopes = _mm256_set1_pd(slope);
    // The frame of each lane, counted from the group's first.
    const __m256d lanes = step == 2 ? _mm256_setr_pd(0, 0, 1, 1) : _mm256_setr_pd(0, 1, 2, 3);
    // Each comparison's low half, for four 32-bit lanes.
    const __m256i low32 = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m256d frame = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(i / step)), lanes);
        __m256d gain = _mm256_add_pd(from, _mm256_mul_pd(slopes, frame));
        __m128i s16 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        __m128i d16 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + i));
        __m256d s = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(s16));
        __m256d d = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(d16));
        __m256d v = _mm256_add_pd(d, _mm256_mul_pd(s, gain));
        __m256d ordered = _mm256_cmp_pd(v, v, _CMP_ORD_Q);  // NaN: silence
        v = _mm256_and_pd(_mm256_min_pd(_mm256_max_pd(v, low), high), ordered);
        __m128i whole = _mm256_cvttpd_epi32(v);
        __m256d part = _mm256_sub_pd(v, _mm256_cvtepi32_pd(whole));
        // Comparisons give -1 where true: up by one at or past a half, down at or below minus.
        __m128i up = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
            _mm256_castpd_si256(_mm256_cmp_pd(part, half, _CMP_GE_OQ)), low32));
        __m128i down = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
            _mm256_castpd_si256(_mm256_cmp_pd(part, minusHalf, _CMP_LE_OQ)), low32));
        __m128i rounded = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packs_epi32(rounded, rounded));
    }
    return i;
}

}  // namespace
#endif

void mixWithGain(std::span<int16_t> dst, std::span<const int16_t> src, int channels,
                 double gainFrom, double gainTo) {
    const size_t count = std::min(dst.size(), src.size());
    const size_t step = channels > 0 ? static_cast<size_t>(channels) : 1;
    const size_t frames = count / step;
    if (frames == 0) return;
    const double slope = (gainTo - gainFrom) / static_cast<double>(frames);
    size_t first = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    // The music is mixed through here 88,200 samples a second.
    if (HAS_AVX2 && (step == 1 || step == 2))
        first = mixAvx2(dst.data(), src.data(), frames * step, step, gainFrom, slope) / step;
#endif
    for (size_t frame = first; frame < frames; ++frame) {
        const double gain = gainFrom + slope * static_cast<double>(frame);
        for (size_t i = frame * step; i < (frame + 1) * step; ++i)
            dst[i] = clip(dst[i] + src[i] * gain);
    }
}

}  // namespace rt
