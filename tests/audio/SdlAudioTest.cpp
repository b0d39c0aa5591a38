/*
 * Runs SdlAudio against the real sound folder on a driver that needs no sound card. The tests
 * cover loading, effects, music, requests made before the device is open, a damaged file and a
 * missing device. Results are read from the counters and playing flags of the audio object and
 * from the lines it logs.
 */
#include "runtime/audio/SdlAudio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path SOUNDS = MORUNDA_SOUNDS_DIR;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, which differs from leaving it
        // empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Counts lines and not occurrences: a line with the fragment twice counts once.
long linesWith(const rt::Log& log, const std::string& fragment) {
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

// Runs on SDL's dummy driver (set by CTest, and here for direct runs).
class SdlAudioTest : public ::testing::Test {
protected:
    // A member of the fixture, so the variable is set before a test body constructs its SdlAudio
    // and restored after that object is gone.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    // The tests read lines back from this log, so they rely on it keeping them even at level Off.
    rt::Log log{rt::LogLevel::Off};
};

TEST_F(SdlAudioTest, LoadsEverySoundAndPlaysOverlappingEffects) {
    rt::SdlAudio audio(SOUNDS, log);
    ASSERT_TRUE(audio.active());
    EXPECT_EQ(audio.loadedSounds(), 18);
    audio.playEffect("ChocoKachiSound1", 0.3);
    audio.playEffect("ChocoKachiSound2", 0.3);
    audio.playEffect("BuySound", 1.5);
    EXPECT_GE(audio.effectsPlaying(), 2);
}

TEST_F(SdlAudioTest, MoreEffectsThanChannelsCutTheOldest) {
    rt::SdlAudio audio(SOUNDS, log);
    ASSERT_TRUE(audio.active());
    // Three times as many effects as channels, with volumes on both sides of 1, must leave exactly
    // the channel limit playing.
    for (int i = 0; i < 3 * rt::SdlAudio::MIXING_CHANNELS; ++i)
        audio.playEffect("FinSound", i % 2 ? 2.5 : 0.7);
    EXPECT_EQ(audio.effectsPlaying(), rt::SdlAudio::MIXING_CHANNELS);
}

TEST_F(SdlAudioTest, MusicStartsChangesVolumeAndStops) {
    rt::SdlAudio audio(SOUNDS, log);
    ASSERT_TRUE(audio.active());
    EXPECT_FALSE(audio.musicPlaying());
    // The huge pass count keeps the track from running out by itself during the test.
    audio.playMusic("Main1Sound", 0, 30000, 0.7);
    EXPECT_TRUE(audio.musicPlaying());
    audio.setMusicVolume(0.0);
    audio.setMusicVolume(2.0);
    audio.playMusic("Main3Sound", 20, 30000, 0.7);
    EXPECT_TRUE(audio.musicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    // Stopping with nothing playing must do no harm.
    audio.stopMusic();
}

TEST_F(SdlAudioTest, TheDeviceDrivesTheMusicToItsLastPass) {
    rt::SdlAudio audio(SOUNDS, log);
    ASSERT_TRUE(audio.active());
    // Two passes of a 40 ms sound: the dummy device plays them out within a fraction of a
    // second; allow plenty for a loaded machine.
    audio.playMusic("CountSound", 0, 2, 1.0);
    // The loop ends as soon as the music does; the deadline only bounds a run in which it never
    // would. A steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.musicPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(audio.musicPlaying());
}

TEST_F(SdlAudioTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    rt::SdlAudio audio(SOUNDS, log);
    ASSERT_TRUE(audio.active());
    audio.playMusic("Main1Sound", 0, 1, 0.7);
    audio.playEffect("Nope", 1.0);
    audio.playEffect("Nope", 1.0);
    audio.playMusic("NoTrack", 0, 1, 0.7);
    EXPECT_EQ(linesWith(log, "\"Nope\""), 1);
    EXPECT_EQ(linesWith(log, "\"NoTrack\""), 1);
    // The unknown track name must not have replaced or stopped the music already running.
    EXPECT_TRUE(audio.musicPlaying());
}

TEST_F(SdlAudioTest, WhatIsAskedWhileTheDeviceOpensIsDoneOnceItIsOpen) {
    std::promise<void> open;
    // The device counts as opening until the promise is fulfilled, so the test decides how long
    // that phase lasts.
    rt::SdlAudio audio(SOUNDS, log, open.get_future().share());
    audio.playMusic("Main1Sound", 0, 30000, 0.7);
    audio.playMusic("NoTrack", 0, 1, 0.7);
    audio.playEffect("ClickSound", 1.0);
    audio.playEffect("BuySound", 1.5);
    EXPECT_FALSE(audio.ready());
    // Music that was only asked for already counts as playing, though the device is not ready.
    EXPECT_TRUE(audio.musicPlaying());
    open.set_value();
    ASSERT_TRUE(audio.active());
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.effectsPlaying(), 2);
    // The unknown track is reported once, and as the check above shows, it does not displace the
    // valid one asked for before it.
    EXPECT_EQ(linesWith(log, "\"NoTrack\""), 1);
}

TEST_F(SdlAudioTest, AStopAskedWhileTheDeviceOpensEndsTheMusicAskedBefore) {
    std::promise<void> open;
    rt::SdlAudio audio(SOUNDS, log, open.get_future().share());
    audio.playMusic("Main1Sound", 0, 30000, 0.7);
    audio.stopMusic();
    // The stop must show at once, before the device opens, and the opening must not bring the
    // earlier request back.
    EXPECT_FALSE(audio.musicPlaying());
    open.set_value();
    ASSERT_TRUE(audio.active());
    EXPECT_FALSE(audio.musicPlaying());
}

TEST_F(SdlAudioTest, DamagedFileIsLoggedAndTheOthersStillLoad) {
    const fs::path dir = fs::temp_directory_path() / "sdl-audio-damaged";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(SOUNDS / "ClickSound.wav", dir / "ClickSound.wav");
    std::ofstream(dir / "Broken.wav") << "RIFF, but not really";
    {
        // The inner block destroys the audio object before its folder is deleted.
        rt::SdlAudio audio(dir, log);
        EXPECT_EQ(audio.loadedSounds(), 1);
        EXPECT_TRUE(log.contains("cannot load"));
        audio.playEffect("ClickSound", 1.0);
    }
    fs::remove_all(dir);
}

TEST(SdlAudioSilent, WithoutADeviceLogsOneLineAndDoesNothing) {
    // Uses no fixture, since that one would select the dummy driver, which does open.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    rt::Log log(rt::LogLevel::Off);
    rt::SdlAudio audio(SOUNDS, log);
    EXPECT_FALSE(audio.active());
    audio.playEffect("ClickSound", 1.0);
    audio.playEffect("Nope", 1.0);
    audio.playMusic("Main1Sound", 0, 30000, 0.7);
    audio.setMusicVolume(0.5);
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(audio.effectsPlaying(), 0);
    // One line in all: without a device even the unknown effect name goes unreported.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("playing silently"), std::string::npos);
}

}  // namespace
