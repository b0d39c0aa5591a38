#pragma once
// SDL 2.26's software blend of a straight-alpha ARGB pixel onto an ARGB frame pixel, as its
// blitters compute it, so that pixels blended here come out exactly as SDL's own:
//   - plain (no tint, no fade): its MMX per-pixel alpha blitter, in eighths of 256;
//   - tinted or faded: its generated blitters (and its triangle code), dividing by 255.

#include <SDL2/SDL.h>

#include <cstdint>

namespace rt {

inline uint32_t blendPlain(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    uint32_t inv = 255 - a;
    auto lane = [&](int shift, uint32_t mul) {
        return (((src >> shift & 0xFF) * mul) >> 8) + (((dst >> shift & 0xFF) * inv) >> 8);
    };
    return lane(24, 255) << 24 | lane(16, a) << 16 | lane(8, a) << 8 | lane(0, a);
}

// `tint` multiplies the source first (255 each: none).
inline uint32_t blendModulated(uint32_t src, uint32_t dst, SDL_Color tint) {
    uint32_t sa = src >> 24, sr = src >> 16 & 0xFF, sg = src >> 8 & 0xFF, sb = src & 0xFF;
    sr = sr * tint.r / 255;
    sg = sg * tint.g / 255;
    sb = sb * tint.b / 255;
    sa = sa * tint.a / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    uint32_t inv = 255 - sa;
    uint32_t da = dst >> 24, dr = dst >> 16 & 0xFF, dg = dst >> 8 & 0xFF, db = dst & 0xFF;
    return (sa + inv * da / 255) << 24 | (sr + inv * dr / 255) << 16 | (sg + inv * dg / 255) << 8 |
           (sb + inv * db / 255);
}

}  // namespace rt
