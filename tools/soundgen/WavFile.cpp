/*
 * Turns 16-bit PCM samples into WAV bytes and back. The writer builds the whole file in memory,
 * low byte first, and saves it in one write. The reader loads the whole file and walks its chunks
 * until it reaches sample data whose format is already known, so a format chunk has to come before
 * the data.
 */
#include "WavFile.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace soundgen {

namespace {
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& out, uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint32_t get(const std::string& in, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(in[at + i]);
    return v;
}
}  // namespace

bool writeWav(const std::filesystem::path& path, const WavData& wav) {
    const auto dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
    const auto channels = static_cast<uint32_t>(wav.channels);
    const auto rate = static_cast<uint32_t>(wav.rate);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: one mono second at 44100 Hz has 88200 data
    // bytes, so 88236 is stored.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : wav.samples) put16(out, static_cast<uint16_t>(s));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

std::optional<WavData> readWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, which the length test below rejects.
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    WavData wav;
    bool pcm16 = false;
    for (size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const size_t size = get(in, at + 4, 4);
        const size_t body = at + 8;
        // A chunk that claims more bytes than the file holds makes the whole read fail.
        if (body + size > in.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            pcm16 = get(in, body, 2) == 1 && get(in, body + 14, 2) == 16;
            wav.channels = static_cast<int>(get(in, body + 2, 2));
            wav.rate = static_cast<int>(get(in, body + 4, 4));
        }
        if (id == "data" && pcm16 && wav.channels > 0) {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), in.data() + body, wav.samples.size() * 2);
            return wav;
        }
        // Chunks start on even offsets, so an odd size skips one padding byte: size 5 moves on by
        // 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace soundgen
