/*
 * Drives a MusicChannel by hand, one buffer at a time, and compares the exact samples it gives.
 * The tests cover passes, start positions, volume, stopping and holding. Fades and volume changes
 * stretch over one mix call, so the frame count given to mix() sets the steepness of the ramp as
 * well as the length of the output.
 */
#include "runtime/audio/MusicChannel.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// A mono track whose samples count 1..10, so the output shows where playback is.
class MusicChannelTest : public ::testing::Test {
protected:
    MusicChannelTest() : samples(10) { std::iota(samples.begin(), samples.end(), 1); }

    // Points into samples, so that vector must not be resized while the channel plays it.
    rt::MusicChannel::Track track() const { return {samples.data(), samples.size()}; }

    std::vector<int16_t> mix(size_t frames) {
        std::vector<int16_t> out(frames, 0);
        channel.mix(out);
        return out;
    }

    std::vector<int16_t> samples;
    rt::MusicChannel channel{1};
};

TEST_F(MusicChannelTest, PlaysFromStartThenWholePassesThenStops) {
    channel.start(track(), 0, 2, 1.0);
    EXPECT_TRUE(channel.playing());
    // Two passes of 10 samples fill 20 of the 23 frames and the rest is silence.
    EXPECT_EQ(mix(23), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8,  9, 10, 1, 2,
                                             3, 4, 5, 6, 7, 8, 9, 10, 0, 0,  0}));
    EXPECT_FALSE(channel.playing());
    EXPECT_EQ(mix(3), (std::vector<int16_t>{0, 0, 0}));
}

TEST_F(MusicChannelTest, StartInsideTheTrackFadesInAndLaterPassesStartAtTheBeginning) {
    // Starting at index 6 leaves 7, 8, 9, 10 for the first pass. With gains 0, 0.25, 0.5 and 0.75
    // they become 0, 2, 4.5 and 7.5, and the halves round up to 5 and 8.
    channel.start(track(), 6, 2, 1.0);
    // The first buffer fades in from silence over its 4 frames.
    EXPECT_EQ(mix(4), (std::vector<int16_t>{0, 2, 5, 8}));
    EXPECT_EQ(mix(12), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
}

TEST_F(MusicChannelTest, OddPassCountsAndStartsBeyondTheEnd) {
    channel.start(track(), 0, 0, 1.0);  // below 1 plays once
    EXPECT_EQ(mix(12).back(), 0);
    EXPECT_FALSE(channel.playing());

    // The second pass then plays all 10 samples without a fade, so index 9 holds 10 and index 10
    // is silent.
    channel.start(track(), 500, 2, 1.0);  // the first pass ends at once
    const auto out = mix(11);
    EXPECT_EQ(out[9], 10);
    EXPECT_EQ(out[10], 0);
}

TEST_F(MusicChannelTest, VolumeChangeRampsOverOneBufferThenHolds) {
    channel.start(track(), 0, 3, 1.0);
    mix(10);
    channel.setVolume(0.5);
    // The gain falls by 0.1 a frame from 1.0 to 0.6: 1, 1.8, 2.4, 2.8, 3.0 before rounding. The
    // next buffer is at 0.5 throughout.
    EXPECT_EQ(mix(5), (std::vector<int16_t>{1, 2, 2, 3, 3}));
    EXPECT_EQ(mix(5), (std::vector<int16_t>{3, 4, 4, 5, 5}));
}

TEST_F(MusicChannelTest, VolumeAboveOneAmplifiesClipped) {
    std::vector<int16_t> loud = {20000, -20000};
    channel.start({loud.data(), loud.size()}, 0, 1, 2.5);
    // 20000 * 2.5 is 50000, beyond 16 bits, so it must stop at the limit and not wrap round.
    EXPECT_EQ(mix(2), (std::vector<int16_t>{32767, -32768}));
}

TEST_F(MusicChannelTest, StopFadesOutOverOneBufferAndCountsAsStoppedAtOnce) {
    channel.start(track(), 0, 5, 1.0);
    mix(2);
    channel.stop();
    EXPECT_FALSE(channel.playing());
    // Samples 3 to 6 at gains 1, 0.75, 0.5 and 0.25 give 3, 3, 2.5 and 1.5.
    EXPECT_EQ(mix(4), (std::vector<int16_t>{3, 3, 3, 2}));
    EXPECT_EQ(mix(4), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST_F(MusicChannelTest, HeldChannelFadesOutWaitsAndFadesInWhereItWas) {
    channel.start(track(), 0, 2, 1.0);
    mix(2);
    channel.hold(true);
    EXPECT_EQ(mix(4), (std::vector<int16_t>{3, 3, 3, 2}));
    EXPECT_EQ(mix(4), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_TRUE(channel.playing());
    channel.hold(false);
    // The fade-out used up samples 3 to 6 and the silent buffer used none, so playback goes on at
    // 7.
    EXPECT_EQ(mix(4), (std::vector<int16_t>{0, 2, 5, 8}));
    EXPECT_EQ(mix(10), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // A track started while held waits at its start; a stop while held ends it.
    channel.hold(true);
    channel.start(track(), 0, 1, 1.0);
    EXPECT_EQ(mix(3), (std::vector<int16_t>{0, 0, 0}));
    channel.hold(false);
    // A release fades in even at the start of a track: 1 * 0, then 2 * 0.5.
    EXPECT_EQ(mix(2), (std::vector<int16_t>{0, 1}));
    channel.hold(true);
    mix(2);
    channel.stop();
    mix(2);
    channel.hold(false);
    EXPECT_FALSE(channel.playing());
    EXPECT_EQ(mix(3), (std::vector<int16_t>{0, 0, 0}));
}

TEST_F(MusicChannelTest, AnEmptyTrackDoesNotPlay) {
    channel.start({}, 0, 3, 1.0);
    EXPECT_FALSE(channel.playing());
    EXPECT_EQ(mix(2), (std::vector<int16_t>{0, 0}));
}

}  // namespace
