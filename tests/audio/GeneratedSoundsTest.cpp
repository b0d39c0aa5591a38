/*
 * Checks the game's sound files against fixed limits: length, peak, loop seam and loudness. load()
 * reads a file from the sounds folder, and small helpers reduce its samples to a peak or a row of
 * levels that the tests compare. Effects are also rendered afresh from the catalog and must equal
 * the stored files sample for sample, so a changed recipe needs its file written again. The last
 * test sends a small WAV through the writer and the reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Loudness.hpp"
#include "SoundCatalog.hpp"
#include "WavFile.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path SOUNDS = MORUNDA_SOUNDS_DIR;

// The names the game plays by; a renamed or missing one would be silent in the game.
const char* const EFFECTS[] = {
    "ClickSound", "ChocoTapSound", "ChocoKachiSound1", "ChocoKachiSound2", "InfoSound",
    "OpenSound",  "BuySound",      "BeepSound",        "StartSound",       "EndSound",
    "FinSound",   "CountSound",    "UpdateSound",      "CoinSound",        "JajanSound",
};
const char* const TRACKS[] = {"Main1Sound", "Main2Sound", "Main3Sound"};

// Samples are widened to int first, so -32768 counts as 32768, which int16_t cannot hold.
int peakOf(const soundgen::WavData& wav) {
    int peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// A file that cannot be read fails the test but still returns empty data, so callers must check
// the size before they index or call back().
soundgen::WavData load(const std::string& name) {
    auto wav = soundgen::readWav(SOUNDS / (name + ".wav"));
    EXPECT_TRUE(wav) << name << " is missing or not 16-bit PCM";
    return wav.value_or(soundgen::WavData{});
}

// Normalised to about -3 dBFS (sustained ones a little lower): audible, never at full scale.
void expectPeakNearMinus3dB(const std::string& name, const soundgen::WavData& wav) {
    EXPECT_EQ(wav.rate, 44100) << name;
    // -3 dBFS is 32767 x 0.708, about 23200, so the upper bound sits just above it; the lower one,
    // 8000, is about -12 dBFS.
    EXPECT_LT(peakOf(wav), 23300) << name;
    EXPECT_GT(peakOf(wav), 8000) << name;
}

TEST(GeneratedSounds, EffectsAreShortAndBelowFullScale) {
    for (const char* name : EFFECTS) {
        const auto wav = load(name);
        EXPECT_GT(wav.seconds(), 0.02) << name;
        EXPECT_LT(wav.seconds(), 2.5) << name;
        expectPeakNearMinus3dB(name, wav);
        // ASSERT, not EXPECT: back() on an empty vector is undefined.
        ASSERT_FALSE(wav.samples.empty()) << name;
        EXPECT_EQ(wav.samples.back(), 0) << name << " ends with a click";
    }
}

// Levels of 100 ms windows, 50 ms apart, over a stretch of the track.
std::vector<double> windowLevels(const soundgen::WavData& wav) {
    // At 44100 Hz a window is 4410 frames and the next one starts 2205 later. A tail shorter than
    // a window is left out.
    const size_t window = static_cast<size_t>(wav.rate) / 10;
    std::vector<double> levels;
    for (size_t first = 0; first + window <= wav.frames(); first += window / 2)
        levels.push_back(soundgen::rmsLevelDb(wav, first, window));
    return levels;
}

// What the player hears where the loop meets itself: its last seconds, then its first.
soundgen::WavData acrossTheSeam(const soundgen::WavData& wav, double seconds) {
    // Counts samples, not frames: 2 s of 44100 Hz stereo is 88200 frames, or 176400 samples.
    // Truncating before the multiplication keeps the cut on a frame boundary. The sound must last
    // at least this long, or the iterators below leave the vector.
    const size_t half = static_cast<size_t>(seconds * wav.rate) * wav.channels;
    soundgen::WavData seam{wav.rate, wav.channels, {}};
    seam.samples.assign(wav.samples.end() - static_cast<std::ptrdiff_t>(half), wav.samples.end());
    seam.samples.insert(seam.samples.end(), wav.samples.begin(),
                        wav.samples.begin() + static_cast<std::ptrdiff_t>(half));
    return seam;
}

TEST(GeneratedSounds, TracksLoopWithoutADropoutOrAJumpAtEvenLoudness) {
    std::vector<double> loudness;
    for (const char* name : TRACKS) {
        SCOPED_TRACE(name);
        const auto wav = load(name);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_GE(wav.seconds(), 20.0);
        expectPeakNearMinus3dB(name, wav);
        // Ends the test for a short or unreadable track, as the seam below needs 2 s from each
        // end.
        ASSERT_GE(wav.seconds(), 4.0);

        // No fade to silence: nothing across the seam is quieter than the quiet moments
        // inside the track.
        std::vector<double> levels = windowLevels(wav);
        // Puts the level at the tenth percentile in its sorted place without sorting the rest: a
        // 20 s track has 399 windows, so that is index 39.
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 10, levels.end());
        const double quiet = levels[levels.size() / 10];
        const std::vector<double> seam = windowLevels(acrossTheSeam(wav, 2.0));
        // 6 dB lower is about half the amplitude.
        EXPECT_GT(*std::min_element(seam.begin(), seam.end()), quiet - 6.0);

        // No click: the step from the last frame to the first is like any step inside.
        int largestStep = 0;
        // Stereo samples are interleaved, so i - 2 is the same channel one frame earlier.
        for (size_t i = 2; i < wav.samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(wav.samples[i] - wav.samples[i - 2]));
        for (size_t c = 0; c < 2; ++c) {
            const int last = wav.samples[wav.samples.size() - 2 + c];
            EXPECT_LE(std::abs(wav.samples[c] - last), largestStep) << "channel " << c;
        }
        loudness.push_back(soundgen::aWeightedLevelDb(wav));
    }
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*loudest - *quietest, 1.0) << "A-weighted levels differ";
}

TEST(GeneratedSounds, CatalogMatchesTheGameNamesAndRendersTheSameEveryTime) {
    const auto& catalog = soundgen::soundCatalog();
    ASSERT_EQ(catalog.size(), std::size(EFFECTS) + std::size(TRACKS));
    for (const auto& recipe : catalog) {
        // Tracks are counted above but not rendered here.
        if (recipe.track) continue;
        const auto wav = recipe.render();
        EXPECT_EQ(wav.samples, load(recipe.name).samples) << recipe.name;
    }
}

TEST(WavFile, WritesAndReadsBackAndRefusesGarbage) {
    const fs::path path = fs::temp_directory_path() / "wav-file-roundtrip.wav";
    // Holds both ends of the 16-bit range; six samples in two channels make the three frames
    // checked below.
    const soundgen::WavData wav{22050, 2, {0, 1, -1, 32767, -32768, 5}};
    ASSERT_TRUE(soundgen::writeWav(path, wav));
    const auto back = soundgen::readWav(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate, 22050);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->samples, wav.samples);
    EXPECT_EQ(back->frames(), 3u);
    // A plain PCM WAV header takes 44 bytes, so at 30 even the header is incomplete.
    std::filesystem::resize_file(path, 30);
    EXPECT_FALSE(soundgen::readWav(path));
    fs::remove(path);
}

}  // namespace
