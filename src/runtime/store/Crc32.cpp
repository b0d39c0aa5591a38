/*
 * Computes the checksum one byte at a time through a 256-entry table built at compile time.
 */
#include "runtime/store/Crc32.hpp"

#include <array>

namespace rt {

namespace {

// Bit-reversed form, matching the right shifts below.
constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? POLYNOMIAL ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> TABLE = makeTable();

}  // namespace

uint32_t Crc32::of(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count; empty input yields 0.
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = TABLE[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace rt
