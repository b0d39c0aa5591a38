#pragma once
// Smoothed turned images for the software renderer. SDL 2.26 draws a turned quad from the
// nearest texel whatever the texture's scale mode, so a tilted image with thin outlines (the
// bar wobbling) shows stairs and broken lines. A Bitmap asks for bilinear filtering when drawn
// turned (`smoothing`), so such a draw is made here instead: the image resampled bilinearly
// (premultiplied, transparent beyond its edges, so its border fades over one pixel) into a
// texture of the box it covers, which is then blitted upright like any other image. The box is
// placed on the whole pixel nearest the image's mapped centre, so the texture depends only on
// the turn and scale, and a wobble through the same few tilts is a lookup.
//
// Textures are kept in SLOTS slots, the least recently drawn giving way; a slot keeps its
// texture when it is reused and the texture is large enough, so once warm nothing is
// allocated. Slots not drawn for a while are released by the sweep.

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/Geometry.hpp"

namespace rt {

class TurnedImages {
public:
    static constexpr size_t SLOTS = 32;

    TurnedImages(SDL_Renderer* renderer, uint64_t& texturesCreated);
    ~TurnedImages();
    TurnedImages(const TurnedImages&) = delete;
    TurnedImages& operator=(const TurnedImages&) = delete;

    struct Placed {
        SDL_Texture* texture = nullptr;  // straight alpha, blended
        int texW = 0, texH = 0;          // the texture's size; the image is in its top-left
        SDL_Rect dst{};                  // where its top-left w x h texels go, in frame pixels
    };
    // `source`: a streaming ARGB8888 texture (the library's on the software renderer) whose
    // whole area is `local` in the space of `m`. `blitClass` keeps a texture to one class of
    // blit (see BlitClass.hpp). False when it cannot be made.
    bool get(SDL_Texture* source, const Affine& m, const Rect& local, int blitClass, uint64_t frame,
             Placed& out);
    // Releases the slots not drawn since `frame - keepFrames`.
    void sweep(uint64_t frame, uint64_t keepFrames);

    // Resamples `src` (sw x sh ARGB8888, straight alpha, `srcPitch` bytes a row) into `dst`
    // (w x h, straight alpha), where pixel (i, j) is centred on source point
    // origin + (i + 0.5) * du + (j + 0.5) * dv, in texels.
    static void resample(const uint32_t* src, int sw, int sh, int srcPitch, uint32_t* dst, int w,
                         int h, int dstPitch, const std::array<double, 2>& origin,
                         const std::array<double, 2>& du, const std::array<double, 2>& dv);

    // Turned textures made since start (misses).
    uint64_t made() const { return made_; }
    size_t bytesHeld() const;

private:
    struct Slot {
        SDL_Texture* source = nullptr;
        std::array<double, 8> key{};  // the linear part, then `local`
        int blitClass = -1;
        SDL_Texture* texture = nullptr;
        int texW = 0, texH = 0;
        int w = 0, h = 0, left = 0, top = 0;  // the box, relative to the centre's pixel
        uint64_t lastUse = 0, lastFrame = 0;
    };
    bool fill(Slot& s, SDL_Texture* source, const Affine& m, const Rect& local);

    SDL_Renderer* renderer_;
    uint64_t& texturesCreated_;
    std::vector<Slot> slots_;
    uint64_t uses_ = 0;
    uint64_t made_ = 0;
};

}  // namespace rt
