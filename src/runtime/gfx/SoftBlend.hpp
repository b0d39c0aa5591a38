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

// blendPlain over a row of n pixels (four at a time where the processor allows).
void blendPlainRow(uint32_t* dst, const uint32_t* src, int n);

// SDL's blended fill of a row in `color` (straight alpha): each lane becomes
// (255 - a) * lane / 255 + color * a / 255, the alpha lane (255 - a) * alpha / 255 + a.
void blendFillRow(uint32_t* dst, int n, SDL_Color color);

// A straight-alpha pixel tinted by nothing, premultiplied as SDL's generated blitters do
// before they blend: ARGB with the colour already multiplied by the alpha.
inline uint32_t premultiplied(uint32_t src) {
    uint32_t sa = src >> 24, sr = src >> 16 & 0xFF, sg = src >> 8 & 0xFF, sb = src & 0xFF;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    return sa << 24 | sr << 16 | sg << 8 | sb;
}

// blendModulated (untinted) over a row, from sources premultiplied above: the frame pixel
// takes source + (255 - alpha) * frame / 255 in each lane.
void blendPremultipliedRow(uint32_t* dst, const uint32_t* src, int n);

// Blends white source pixels of any alpha (glyphs) in one colour by tables: the same results
// as blendPlain and blendModulated, without their per-pixel arithmetic.
class WhiteBlend {
public:
    // For pixels of `tint` (plain: SDL's plain blit, see above).
    void set(SDL_Color tint);
    // The same over a row of n pixels, four at a time where the processor allows.
    void blendRow(uint32_t* dst, const uint32_t* src, int n) const;
    // Blends a source pixel onto a frame pixel; any source not white goes the long way.
    uint32_t operator()(uint32_t src, uint32_t dst) const {
        uint32_t a = src >> 24;
        if (a == 0) return dst;
        if ((src & 0xFFFFFFu) != 0xFFFFFFu)
            return plain_ ? blendPlain(src, dst) : blendModulated(src, dst, tint_);
        uint32_t s = source_[a], inv = inverse_[a];
        if (inv == 0) return s;
        const uint8_t* part = part_ + inv * 256;
        return ((s >> 24) + part[dst >> 24]) << 24 |
               ((s >> 16 & 0xFF) + part[dst >> 16 & 0xFF]) << 16 |
               ((s >> 8 & 0xFF) + part[dst >> 8 & 0xFF]) << 8 | ((s & 0xFF) + part[dst & 0xFF]);
    }

private:
    // inv * d / 255 and inv * d >> 8, by inv then d.
    static const uint8_t* modPart();
    static const uint8_t* plainPart();

    SDL_Color tint_{255, 255, 255, 255};
    bool plain_ = true;
    const uint8_t* part_ = plainPart();
    uint32_t source_[256] = {};   // by source alpha: the source's share, packed ARGB
    uint32_t inverse_[256] = {};  // by source alpha: what is left of the frame pixel
};

}  // namespace rt
