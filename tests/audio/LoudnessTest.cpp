/*
 * Checks the level meters against sine waves, whose levels can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Loudness.hpp"

namespace {

// One second, with the same value in every channel. A whole-number frequency completes whole
// cycles in it, so no partial cycle shifts the level.
soundgen::WavData sine(double hz, double amplitude, int channels) {
    soundgen::WavData wav{44100, channels, {}};
    for (int i = 0; i < 44100; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / 44100.0);
        for (int c = 0; c < channels; ++c)
            wav.samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
    }
    return wav;
}

// The A-weighting curve's table values; a full-scale sine is -3.01 dBFS RMS.
TEST(Loudness, FollowsTheAWeightingCurve) {
    struct Case {
        double hz;
        double weightDb;
        double within;
    };
    const Case cases[] = {{50.0, -30.2, 0.2},  {100.0, -19.1, 0.2}, {500.0, -3.2, 0.2},
                          {1000.0, 0.0, 0.2},  {4000.0, 1.0, 0.2},  {8000.0, -1.1, 0.2},
                          {10000.0, -2.5, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        // Half amplitude takes 6.02 dB off -3.01, hence -9.03; at 100 Hz the expected level is
        // then -28.13.
        EXPECT_NEAR(soundgen::aWeightedLevelDb(sine(c.hz, 0.5, 2)), -9.03 + c.weightDb, c.within);
    }
    EXPECT_NEAR(soundgen::rmsLevelDb(sine(440.0, 0.5, 1), 0, 44100), -9.03, 0.05);
    // Empty and silent input give a floor of -200, not the minus infinity that the logarithm of
    // zero would.
    EXPECT_EQ(soundgen::aWeightedLevelDb(soundgen::WavData{}), -200.0);
    EXPECT_EQ(soundgen::rmsLevelDb(sine(440.0, 0.0, 1), 0, 100), -200.0);
}

}  // namespace
