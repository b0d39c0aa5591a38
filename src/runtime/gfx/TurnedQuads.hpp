#pragma once
// Turned (rotated) image quads on SDL's software renderer, drawn from prepared pixels.
//
// SDL 2.26 rasterises a turned quad as two triangles, testing every pixel of their bounding
// boxes and dividing per pixel: a gear 54 pixels wide costs as much as a whole floor of plain
// images. But what it draws depends only on whole numbers: it truncates each corner to a whole
// pixel and each texture coordinate to a whole texel, then blends each covered pixel with the
// texel (tinted by the vertex colour) it picks. So for one set of those numbers, relative to
// the quad's top-left pixel, the texel of every pixel is the same wherever the quad stands.
// The first draw of such a set lets SDL itself draw the quad, unblended, onto a clear scratch
// target; the texels read back are kept, and every draw then blends them onto the frame with
// the very arithmetic SDL's triangle blend uses (x / 255 with truncation), so the pixels come
// out exactly as SDL's own.
//
// Only quads SDL draws as triangles qualify (no two corners on one row or column), of a
// texture whose pixels never change (the image library's), blended, on corners at
// non-negative coordinates (where truncating is flooring). Others go to SDL unchanged.

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/gfx/FramePatch.hpp"

namespace rt {

class TurnedQuads {
public:
    explicit TurnedQuads(SDL_Renderer* renderer);
    ~TurnedQuads();
    TurnedQuads(const TurnedQuads&) = delete;
    TurnedQuads& operator=(const TurnedQuads&) = delete;

    // Whether the quad (4 corners, drawn as triangles 0-1-2 and 2-1-3) qualifies.
    static bool qualifies(const SDL_Vertex* v);
    // Draws the quad of `texture` (blended) onto the current target, cut by `clip` (null: no
    // cut). False when it could not; nothing was drawn then.
    bool draw(SDL_Texture* texture, const SDL_Vertex* v, const SDL_Rect* clip);

    // Prepared quads are kept in SETS x WAYS slots, the least recently drawn of a set giving
    // way; a slot's buffer is kept when it is reused, so once warm nothing is allocated. The
    // sweep empties the slots past SMALL_TEXELS not drawn lately, letting go of their buffers:
    // a large picture turned for a moment (the chocolate bar wobbling as a fever starts and
    // ends) would hold a slot's worth of it, each angle, for the run. Small ones (the gears,
    // turning through their angles) stay as they are.
    static constexpr size_t SETS = 128;
    static constexpr size_t WAYS = 4;
    static constexpr size_t SMALL_TEXELS = 16384;
    // The frame now, for the sweep's reckoning of the slots' last use.
    void setFrame(uint64_t frame) { frame_ = frame; }
    // Empties the large slots not drawn since `frame - keepFrames` (see above).
    void sweep(uint64_t frame, uint64_t keepFrames);
    // The texels the slots' buffers have room for.
    size_t texelsHeld() const;
    // The surface the renderer draws into by default (see FramePatch), or null.
    void setCanvas(SDL_Surface* canvas) { patch_.setSurface(canvas); }
    // Quads prepared since start (misses of the table).
    uint64_t prepares() const { return prepares_; }

private:
    struct Key {
        SDL_Texture* texture;
        std::array<int, 16> ints;  // corners relative to the box, then texels
        uint32_t color;
        bool operator==(const Key&) const = default;
    };
    struct Prepared {
        Key key{};
        bool used = false;
        int w = 0, h = 0;
        std::vector<uint32_t> texels;  // tinted, premultiplied; alpha 0 where no triangle covers
        uint64_t lastUse = 0;
        uint64_t lastFrame = 0;
    };
    static size_t hashOf(const Key& k);
    Prepared* prepare(const Key& key, SDL_Texture* texture, const SDL_Vertex* v, int x0, int y0,
                      int w, int h, const SDL_Rect* clip);

    SDL_Renderer* renderer_;
    std::vector<Prepared> slots_;  // SETS x WAYS
    uint64_t uses_ = 0;
    uint64_t frame_ = 0;
    size_t largestSmall_ = 0;  // texels of the largest small and large quads prepared
    size_t largestLarge_ = 0;
    uint64_t prepares_ = 0;
    SDL_Texture* scratchTarget_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    FramePatch patch_;
};

}  // namespace rt
