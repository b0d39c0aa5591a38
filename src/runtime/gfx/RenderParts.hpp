#pragma once
// The contract between the renderer's driver and its parts. SdlRenderer (the driver) owns the
// frame: its target, its size, the scissor and the walk over the tree. It hands each leaf it
// meets to one part at a time:
//
//   DamageScan    the walk that draws nothing: digests the picture leaf by leaf, finds the
//                 cover that hides all of it, and compares with the last drawn frame to give
//                 the regions that must be drawn again (or that all of it must).
//   Painter       the drawing walk, once per changed region: images, rectangles and text as
//                 quad batches, with the software path's shortcuts (blends in place, stretched
//                 and tinted twins, glyph runs).
//   WebViewLayer  the web views over the whole picture: digested with the scan, drawn last.
//
// Each frame, in this order:
//   1. driver: FrameState set for the frame (size, scissor = whole frame, frame number);
//   2. DamageScan::begin, then for each leaf of the walk DamageScan::leaf, with the scissor
//      and picture in FrameState as the walk sets them (each scissor also goes to mix);
//   3. WebViewLayer::digest, then DamageScan::finish: whole, or DamageScan::dirty();
//   4. for each region: the driver clears it (unless DamageScan::coveringLeaf covers it) and
//      walks again, handing leaves after the cover to Painter::draw*; Painter::clip follows
//      the scissor;
//   5. Painter::flush, WebViewLayer::draw, then the driver copies or presents the target.
// Parts keep no pointer into the tree past the frame but the leaves' own addresses, which
// only ever compare.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/Geometry.hpp"
#include "runtime/Renderer.hpp"

namespace rt {

// Layouts of text fields not drawn for this many frames are dropped.
constexpr uint64_t LAYOUT_KEEP_FRAMES = 240;

// What the driver sets and its parts read.
struct FrameState {
    explicit FrameState(bool softwareIn) : software(softwareIn) {}

    // Frames rendered since start.
    uint64_t frame = 0;
    int frameW = 0;
    int frameH = 0;
    // The scissor in target pixels: the whole frame unless a clipped container is drawn.
    Rect scissor;
    // The changed region being drawn again.
    Rect region;
    // What the stage shows: the frame cut by the stage's clip.
    Rect picture;
    RenderQuality quality = RenderQuality::Low;
    const bool software;
    // Drawn straight into the output (no scaled copy).
    bool direct = false;
    SDL_Surface* canvas = nullptr;
    // Every shortcut of the software path off.
    bool reference = false;

    SDL_ScaleMode filterFor(bool smoothing) const {
        if (quality == RenderQuality::High || smoothing) return SDL_ScaleModeLinear;
        return SDL_ScaleModeNearest;
    }
};

// A running digest of what the picture is made of; equal digests, an equal picture.
struct FrameDigest {
    static constexpr uint64_t START = 0xCBF29CE484222325ull;
    uint64_t value = START;

    void mix(uint64_t v) { value = (value ^ v) * 0x100000001B3ull + (value >> 29); }
    void mix(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
};

// Drawn as a blit on the software renderer, not as geometry.
inline bool upright(const Affine& m) {
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
}

// A rectangle with its edges moved to the nearest whole pixels: a pixel is inside when its
// centre is.
inline Rect wholePixels(const Rect& r) {
    double l = std::round(r.x), t = std::round(r.y);
    return {l, t, std::round(r.x + r.w) - l, std::round(r.y + r.h) - t};
}

}  // namespace rt
