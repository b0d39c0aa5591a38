#pragma once
// 16-bit PCM WAV files: written by the generator, read back by its checks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace soundgen {

struct WavData {
    int rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

bool writeWav(const std::filesystem::path& path, const WavData& wav);
// Reads a 16-bit PCM file; nothing for any other or a damaged file.
std::optional<WavData> readWav(const std::filesystem::path& path);

}  // namespace soundgen
