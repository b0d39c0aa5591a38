/*
 * Checks the sample arithmetic behind volume: scaling one sample, scaling a buffer in place,
 * limiting an asked gain, and mixing one buffer into another with a gain that may ramp. Results
 * beyond the 16-bit range must clip, and halves round away from zero. The two larger mixing tests
 * work out each expected sample with std::clamp and std::lround, so a faster loop in mixWithGain
 * must still agree exactly.
 */
#include "runtime/audio/SampleGain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct GainCase {
    int32_t sample;
    double gain;
    int16_t expected;
};

TEST(SampleGain, ScalesRoundsAndClipsInsteadOfWrapping) {
    // 30000 x 2.5 is 75000, which would wrap to 9464 in 16 bits; it must give 32767. -20001 x 0.5
    // is -10000.5 and rounds to -10001.
    const GainCase cases[] = {
        {30000, 2.5, 32767},   {-30000, 2.5, -32768}, {20000, 2.0, 32767},   {13000, 1.5, 19500},
        {-13000, 1.5, -19500}, {20000, 0.5, 10000},   {-20001, 0.5, -10001}, {1234, 1.0, 1234},
        {32767, 1.0, 32767},   {-32768, 1.0, -32768}, {5000, 0.0, 0},
    };
    for (const GainCase& c : cases)
        EXPECT_EQ(rt::scaleSample(c.sample, c.gain), c.expected) << c.sample << " x " << c.gain;
}

TEST(SampleGain, AppliesToEverySampleInPlace) {
    std::vector<int16_t> loud = {32000, -32000, 16000, 0};
    rt::applyGain(loud, 2.5);
    EXPECT_EQ(loud, (std::vector<int16_t>{32767, -32768, 32767, 0}));
    std::vector<int16_t> half = {32000, -32000, 1};
    rt::applyGain(half, 0.5);
    EXPECT_EQ(half, (std::vector<int16_t>{16000, -16000, 1}));
}

TEST(SampleGain, ClampsAskedVolumes) {
    // NaN fails every ordered comparison, so a plain std::clamp would let it through.
    EXPECT_EQ(rt::clampGain(std::nan("")), 0.0);
    EXPECT_EQ(rt::clampGain(-1.0), 0.0);
    EXPECT_EQ(rt::clampGain(0.7), 0.7);
    EXPECT_EQ(rt::clampGain(100.0), rt::MAX_GAIN);
}

// Rounding is std::lround's, halves away from zero, wherever the sum lands.
TEST(SampleGain, MixRoundsAsLroundDoes) {
    std::vector<int16_t> src, dst;
    for (int v : {1, -1, 3, -3, 5, -5, 32767, -32768, 12345, -12345, 7, 0})
        for (int d : {0, 2, -2, 32000, -32000}) {
            src.push_back(static_cast<int16_t>(v));
            dst.push_back(static_cast<int16_t>(d));
        }
    for (double gain : {0.5, 1.5, 0.25, 0.7, 2.5, 1.0 / 3}) {
        SCOPED_TRACE(gain);
        std::vector<int16_t> mixed = dst;
        rt::mixWithGain(mixed, src, 1, gain, gain);
        for (size_t i = 0; i < src.size(); ++i) {
            // The sum is rounded, not the product: 1 x 0.5 onto -2 is -1.5 and gives -2, where
            // rounding the product to 1 first would give -1.
            double sum = std::clamp(dst[i] + src[i] * gain, -32768.0, 32767.0);
            EXPECT_EQ(mixed[i], static_cast<int16_t>(std::lround(sum)))
                << dst[i] << " + " << src[i];
        }
    }
}

// Every length a four-sample loop ends in, mono and stereo, steady and ramped, against the
// arithmetic sample by sample: the gain of each frame, the sum clipped, rounded as lround.
TEST(SampleGain, MixMatchesSampleBySampleAtEveryLength) {
    struct Ramp {
        double from, to;
    };
    const Ramp ramps[] = {{0.5, 0.5}, {1.0, 0.0}, {0.0, 2.5}, {1.0 / 3, 0.7}, {4.0, 4.0}};
    for (int channels : {1, 2})
        for (const Ramp& r : ramps)
            for (size_t n = 1; n <= 40; ++n) {
                std::vector<int16_t> src(n), dst(n);
                for (size_t i = 0; i < n; ++i) {
                    // Repeatable values: the source starts -32768, -24849 and wraps within 16
                    // bits, while the target stays between -10000 and 10000.
                    src[i] = static_cast<int16_t>((static_cast<int>(i) * 7919) % 65536 - 32768);
                    dst[i] = static_cast<int16_t>((static_cast<int>(i) * 4999) % 20001 - 10000);
                }
                // An odd n in stereo leaves one sample outside the last whole frame, and it must
                // stay as it was. With n = 1 there is no frame at all, so the slope must not
                // divide by zero.
                const size_t frames = n / static_cast<size_t>(channels);
                std::vector<int16_t> want = dst;
                const double slope = frames ? (r.to - r.from) / static_cast<double>(frames) : 0;
                for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) {
                    // i / channels is the frame number, so both sides share a gain. A ramp stops
                    // one step short of its end: 1.0 to 0.0 over four frames gives 1, 0.75, 0.5,
                    // 0.25.
                    double gain = r.from + slope * static_cast<double>(i / channels);
                    double sum = std::clamp(dst[i] + src[i] * gain, -32768.0, 32767.0);
                    want[i] = static_cast<int16_t>(std::lround(sum));
                }
                // Mixes into dst itself, so want had to be worked out first.
                rt::mixWithGain(dst, src, channels, r.from, r.to);
                EXPECT_EQ(dst, want) << channels << " channels, " << n << " samples, gain "
                                     << r.from << " to " << r.to;
            }
}

TEST(SampleGain, MixAddsWithClippingAndRampsPerFrame) {
    // Stereo: both samples of a frame get the same gain.
    std::vector<int16_t> dst = {30000, -30000, 0, 0, 0, 0, 100, 100};
    const std::vector<int16_t> src = {30000, -30000, 1000, 1000, 1000, 1000, 1000, 1000};
    // Gains are 1, 0.75, 0.5, 0.25: 60000 clips to 32767, and the last frame is 100 + 250.
    rt::mixWithGain(dst, src, 2, 1.0, 0.0);
    EXPECT_EQ(dst, (std::vector<int16_t>{32767, -32768, 750, 750, 500, 500, 350, 350}));
}

}  // namespace
