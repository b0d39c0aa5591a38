#include "runtime/gfx/SoftBlend.hpp"

#include <array>

namespace rt {

namespace {

template <bool BY255>
std::array<uint8_t, 65536> makePart() {
    std::array<uint8_t, 65536> t{};
    for (uint32_t inv = 0; inv < 256; ++inv)
        for (uint32_t d = 0; d < 256; ++d)
            t[inv * 256 + d] = static_cast<uint8_t>(BY255 ? inv * d / 255 : (inv * d) >> 8);
    return t;
}

}  // namespace

const uint8_t* WhiteBlend::modPart() {
    static const std::array<uint8_t, 65536> table = makePart<true>();
    return table.data();
}

const uint8_t* WhiteBlend::plainPart() {
    static const std::array<uint8_t, 65536> table = makePart<false>();
    return table.data();
}

void WhiteBlend::set(SDL_Color tint) {
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (plain == plain_ && tint.r == tint_.r && tint.g == tint_.g && tint.b == tint_.b &&
        tint.a == tint_.a && source_[255] != 0)
        return;
    tint_ = tint;
    plain_ = plain;
    for (uint32_t a = 0; a < 256; ++a) {
        if (plain) {
            // SDL's plain blit: each lane s * a >> 8 (alpha: a * 255 >> 8), frame * (255 - a) >> 8.
            uint32_t c = (255 * a) >> 8;
            source_[a] = c << 24 | c << 16 | c << 8 | c;
            inverse_[a] = 255 - a;
            if (a == 255) source_[a] = 0xFFFFFFFFu, inverse_[a] = 0;
            continue;
        }
        uint32_t sa = a * tint.a / 255, sr = 255u * tint.r / 255, sg = 255u * tint.g / 255,
                 sb = 255u * tint.b / 255;
        if (sa < 255) {
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        source_[a] = sa << 24 | sr << 16 | sg << 8 | sb;
        inverse_[a] = 255 - sa;
    }
}

}  // namespace rt
