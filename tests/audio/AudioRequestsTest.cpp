/*
 * Checks the queue that keeps audio requests until a device is ready: each test asks for sounds
 * and music, replays them into a RecordingAudio and looks at the events that come out. The
 * parameterised cases cover order and what musicPlaying() answers while requests still wait; two
 * more tests cover the size limit and the music hold. RecordingAudio records only names it was
 * given, so a sound used here must also be in its list.
 */
#include "runtime/audio/AudioRequests.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/audio/RecordingAudio.hpp"

namespace {

using rt::AudioEvent;
using rt::AudioRequests;

struct Case {
    const char* what;
    std::function<void(AudioRequests&)> ask;
    // What musicPlaying() must answer from the queued requests alone, before replay.
    bool playingBefore;
    std::vector<AudioEvent> done;
};

// GoogleTest finds this by argument-dependent lookup, so a failed case prints its text instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class AudioRequestsTest : public ::testing::TestWithParam<Case> {};

TEST_P(AudioRequestsTest, AreDoneInOrderOnceTheDeviceOpens) {
    const Case& c = GetParam();
    rt::Log log(rt::LogLevel::Off);
    rt::RecordingAudio device(log, {"Click", "Main1", "Main2"});
    AudioRequests requests;
    c.ask(requests);
    EXPECT_EQ(requests.musicPlaying(), c.playingBefore);
    requests.replay(device, {});
    EXPECT_EQ(device.takeEvents(), c.done);
    EXPECT_EQ(requests.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioRequestsTest,
    ::testing::Values(
        Case{"music then an effect",
             [](AudioRequests& r) {
                 r.music("Main1", 250, 30000, 0.7);
                 r.effect("Click", 1.5);
             },
             true,
             {AudioEvent::musicStart("Main1", 250, 30000, 0.7), AudioEvent::effect("Click", 1.5)}},
        Case{"a stop ends the music asked before it",
             [](AudioRequests& r) {
                 r.music("Main1", 0, 1, 0.7);
                 r.stopMusic();
             },
             false,
             {AudioEvent::musicStart("Main1", 0, 1, 0.7), AudioEvent::musicStop()}},
        Case{"a later track and volume",
             [](AudioRequests& r) {
                 r.music("Main1", 0, 1, 0.7);
                 r.stopMusic();
                 r.music("Main2", 0, 3, 0.5);
                 r.musicVolume(0.2);
             },
             true,
             {AudioEvent::musicStart("Main1", 0, 1, 0.7), AudioEvent::musicStop(),
              AudioEvent::musicStart("Main2", 0, 3, 0.5), AudioEvent::musicVolume(0.2)}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "music then an effect"
        // becomes music_then_an_effect.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(AudioRequestsBound, PastTheLimitTheOldestEffectsGoAndTheMusicStays) {
    rt::Log log(rt::LogLevel::Off);
    rt::RecordingAudio device(log, {"Click", "Main1"});
    AudioRequests requests;
    requests.effect("Click", 0.1);
    requests.music("Main1", 0, 1, 0.7);
    // With the two requests above this asks for LIMIT + 11 in all, so 11 effects must go: the one
    // at 0.1 and those for i = 1 to 10. The music and LIMIT - 1 effects remain.
    for (size_t i = 1; i < AudioRequests::LIMIT + 10; ++i)
        requests.effect("Click", 0.1 + static_cast<double>(i));
    EXPECT_EQ(requests.size(), AudioRequests::LIMIT);
    requests.replay(device, {});
    auto events = device.takeEvents();
    ASSERT_EQ(events.size(), AudioRequests::LIMIT);
    EXPECT_EQ(events.front(), AudioEvent::musicStart("Main1", 0, 1, 0.7));
    // The newest effects are the ones kept.
    EXPECT_EQ(events.back(),
              AudioEvent::effect("Click", 0.1 + static_cast<double>(AudioRequests::LIMIT + 9)));
}

TEST(AudioRequestsHold, TheLastHoldIsGivenBeforeTheMusicStarts) {
    rt::Log log(rt::LogLevel::Off);
    rt::RecordingAudio device(log, {"Main1"});
    AudioRequests requests;
    requests.holdMusic(true);
    requests.music("Main1", 0, 1, 0.7);
    requests.holdMusic(false);
    std::vector<bool> holds;
    // A count that one replayed track cannot give, so a callback that never ran shows up as a
    // failure.
    size_t eventsAtHold = 99;
    requests.replay(device, [&](bool held) {
        holds.push_back(held);
        // Taking the events empties the recorder; none here and one after replay proves the hold
        // came before the start.
        eventsAtHold = device.takeEvents().size();
    });
    EXPECT_EQ(holds, std::vector<bool>{false});
    EXPECT_EQ(eventsAtHold, 0u);
    EXPECT_EQ(device.takeEvents().size(), 1u);
}

}  // namespace
