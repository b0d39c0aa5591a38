#pragma once
// UTF-8 decoding without allocation, for laying out text.

#include <cstddef>
#include <string_view>

namespace rt {

// The replacement character, returned for every malformed sequence.
constexpr char32_t UTF8_REPLACEMENT = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. Malformed input (a stray
// continuation byte, a truncated or overlong sequence, a surrogate) yields U+FFFD and skips
// one byte, so decoding always makes progress.
char32_t decodeUtf8(std::string_view text, size_t& pos);

}  // namespace rt
