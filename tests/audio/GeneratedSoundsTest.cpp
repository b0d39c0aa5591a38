#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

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

int peakOf(const soundgen::WavData& wav) {
    int peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

soundgen::WavData load(const std::string& name) {
    auto wav = soundgen::readWav(SOUNDS / (name + ".wav"));
    EXPECT_TRUE(wav) << name << " is missing or not 16-bit PCM";
    return wav.value_or(soundgen::WavData{});
}

// Normalised to about -3 dBFS (sustained ones a little lower): audible, never at full scale.
void expectPeakNearMinus3dB(const std::string& name, const soundgen::WavData& wav) {
    EXPECT_EQ(wav.rate, 44100) << name;
    EXPECT_LT(peakOf(wav), 23300) << name;
    EXPECT_GT(peakOf(wav), 8000) << name;
}

TEST(GeneratedSounds, EffectsAreShortAndBelowFullScale) {
    for (const char* name : EFFECTS) {
        const auto wav = load(name);
        EXPECT_GT(wav.seconds(), 0.02) << name;
        EXPECT_LT(wav.seconds(), 2.5) << name;
        expectPeakNearMinus3dB(name, wav);
        ASSERT_FALSE(wav.samples.empty()) << name;
        EXPECT_EQ(wav.samples.back(), 0) << name << " ends with a click";
    }
}

TEST(GeneratedSounds, TracksAreLongStereoAndLoopWithoutAJump) {
    for (const char* name : TRACKS) {
        const auto wav = load(name);
        EXPECT_EQ(wav.channels, 2) << name;
        EXPECT_GE(wav.seconds(), 20.0) << name;
        expectPeakNearMinus3dB(name, wav);
        ASSERT_GE(wav.frames(), 2u) << name;
        // Where the loop meets itself: the last frame, then the first again.
        for (size_t c = 0; c < 2; ++c) {
            const int first = wav.samples[c];
            const int last = wav.samples[wav.samples.size() - 2 + c];
            EXPECT_LT(std::abs(first), 64) << name;
            EXPECT_LT(std::abs(last), 64) << name;
            EXPECT_LT(std::abs(last - first), 64) << name;
        }
    }
}

TEST(GeneratedSounds, CatalogMatchesTheGameNamesAndRendersTheSameEveryTime) {
    const auto& catalog = soundgen::soundCatalog();
    ASSERT_EQ(catalog.size(), std::size(EFFECTS) + std::size(TRACKS));
    for (const auto& recipe : catalog) {
        if (recipe.track) continue;
        const auto wav = recipe.render();
        EXPECT_EQ(wav.samples, load(recipe.name).samples) << recipe.name;
    }
}

TEST(WavFile, WritesAndReadsBackAndRefusesGarbage) {
    const fs::path path = fs::temp_directory_path() / "wav-file-roundtrip.wav";
    const soundgen::WavData wav{22050, 2, {0, 1, -1, 32767, -32768, 5}};
    ASSERT_TRUE(soundgen::writeWav(path, wav));
    const auto back = soundgen::readWav(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate, 22050);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->samples, wav.samples);
    EXPECT_EQ(back->frames(), 3u);
    std::filesystem::resize_file(path, 30);
    EXPECT_FALSE(soundgen::readWav(path));
    fs::remove(path);
}

}  // namespace
