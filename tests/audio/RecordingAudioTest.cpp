/*
 * Checks the audio device that only keeps a list of what it was asked. takeEvents() hands back the
 * events in call order and empties the list, while musicPlaying() follows the starts and stops. A
 * name that was not given to the constructor leaves a log line instead of an event.
 */
#include "runtime/audio/RecordingAudio.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using rt::AudioEvent;

// Counts the log lines that hold the fragment. The tests rely on lines() being filled even at
// LogLevel::Off.
long linesWith(const rt::Log& log, const std::string& fragment) {
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

TEST(RecordingAudio, RecordsCallsInOrderAndHandsThemOutOnce) {
    rt::Log log(rt::LogLevel::Off);
    rt::RecordingAudio audio(log, {"ClickSound", "Main1Sound", "Main2Sound"});
    EXPECT_FALSE(audio.musicPlaying());

    audio.playMusic("Main1Sound", 0, 30000, 0.7);
    audio.playEffect("ClickSound", 1.0);
    // Volume zero is not a stop: the music still counts as playing below.
    audio.setMusicVolume(0.0);
    audio.playEffect("ClickSound", 2.5);
    EXPECT_TRUE(audio.musicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    audio.playMusic("Main2Sound", 20, 3, 0.7);

    const std::vector<AudioEvent> expected = {
        AudioEvent::musicStart("Main1Sound", 0, 30000, 0.7),
        AudioEvent::effect("ClickSound", 1.0),
        AudioEvent::musicVolume(0.0),
        AudioEvent::effect("ClickSound", 2.5),
        AudioEvent::musicStop(),
        AudioEvent::musicStart("Main2Sound", 20, 3, 0.7),
    };
    EXPECT_EQ(audio.takeEvents(), expected);
    EXPECT_TRUE(audio.takeEvents().empty());
    EXPECT_EQ(describe(expected[0]), "music Main1Sound from 0 ms x30000 at 0.7");
}

TEST(RecordingAudio, UnknownNamesAreLoggedOnceEachAndNotRecorded) {
    rt::Log log(rt::LogLevel::Off);
    rt::RecordingAudio audio(log, {"ClickSound"});
    audio.playEffect("ClikSound", 1.0);
    audio.playEffect("ClikSound", 1.0);
    audio.playMusic("NoSuchTrack", 0, 1, 1.0);
    EXPECT_TRUE(audio.takeEvents().empty());
    EXPECT_FALSE(audio.musicPlaying());
    // Two calls, one line. The quotes in the fragment keep it from matching a longer name.
    EXPECT_EQ(linesWith(log, "\"ClikSound\""), 1);
    EXPECT_EQ(linesWith(log, "\"NoSuchTrack\""), 1);
}

}  // namespace
