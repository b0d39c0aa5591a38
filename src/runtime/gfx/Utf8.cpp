/*
 * The lead byte gives the length, payload and smallest allowed value; continuation bytes then add
 * six bits apiece, and the range checks wait for the complete code point.
 */
#include "runtime/gfx/Utf8.hpp"

namespace rt {

namespace {

struct LeadInfo {
    int extra;         // continuation bytes that follow
    char32_t bits;     // payload of the lead byte
    char32_t minimum;  // smallest code point allowed with that length
};

bool leadInfo(unsigned char b, LeadInfo& out) {
    if (b < 0x80) {
        out = {0, b, 0};
    } else if ((b & 0xE0) == 0xC0) {
        out = {1, static_cast<char32_t>(b & 0x1F), 0x80};
    } else if ((b & 0xF0) == 0xE0) {
        out = {2, static_cast<char32_t>(b & 0x0F), 0x800};
    } else if ((b & 0xF8) == 0xF0) {
        out = {3, static_cast<char32_t>(b & 0x07), 0x10000};
    } else {
        return false;
    }
    return true;
}

}  // namespace

// `pos` must be below text.size(), since the lead byte is read before any bounds check.
char32_t decodeUtf8(std::string_view text, size_t& pos) {
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    LeadInfo info;
    // leadInfo() leaves `info` unset when it fails, so it has to be tested first.
    if (!leadInfo(lead, info) || pos + info.extra >= text.size()) {
        ++pos;
        return UTF8_REPLACEMENT;
    }
    char32_t cp = info.bits;
    for (int i = 1; i <= info.extra; ++i) {
        unsigned char b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return UTF8_REPLACEMENT;
        }
        // For E2 82 AC: 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused as overlong.
    if (cp < info.minimum || cp > 0x10FFFF || surrogate) {
        ++pos;
        return UTF8_REPLACEMENT;
    }
    pos += 1 + info.extra;
    return cp;
}

}  // namespace rt
