#pragma once
// CRC-32 (the zlib / PNG polynomial) of a byte string, to tell a damaged save file.

#include <cstdint>
#include <string_view>

namespace rt {

class Crc32 {
public:
    static uint32_t of(std::string_view bytes);
};

}  // namespace rt
