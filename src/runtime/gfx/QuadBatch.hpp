#pragma once
// Collects textured quads and draws each run of quads that share a texture and filter as one
// batch: one SDL_RenderGeometry call. The buffers are reused, so a steady frame allocates
// nothing.
//
// SDL 2.26's software renderer rasterises geometry triangle by triangle, many times slower
// than its blitter, so on a software renderer an upright, evenly coloured quad of a batch
// goes out as an SDL_RenderCopyF (a blit), or as a fill when its texels are known to be solid
// white, and only turned quads as geometry, keeping the drawing order. A blit leaves its tint
// on the texture (resetting it would make SDL rebuild, and allocate, the texture's blit
// mapping on the next blit); geometry is drawn from an untinted texture.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "runtime/Geometry.hpp"
#include "runtime/gfx/TurnedQuads.hpp"

namespace rt {

// One SDL call as issued; benchmarks replay them straight to SDL.
struct DrawCall {
    enum class Kind : uint8_t { Geometry, Blit, Fill, Clip };
    Kind kind = Kind::Geometry;
    SDL_Texture* texture = nullptr;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    // A blit or a fill; a clip's rectangle (empty: no clip).
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Color color{};
    // Geometry.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// Texture coordinates of a quad's corners.
struct UvRect {
    float u0, v0, u1, v1;
};

// The pixels a blit of `texels` source pixels covers when its quad is `side` wide: SDL
// truncates the side, but a quad meant 1:1 whose float corners came out a hair short (23.99997
// for 24) keeps its size instead of being scaled, blurred, through temporary surfaces.
inline float blitSide(float side, int texels) {
    auto t = static_cast<float>(texels);
    return side - t < 1e-3f && t - side < 1e-3f ? t : side;
}

class QuadBatch {
public:
    QuadBatch(SDL_Renderer* renderer, bool software);

    // A quad covering `local` in the space of `m`. `solid`: every texel it samples is opaque
    // white, so the quad is a plain fill in its colour. `blend` false: the texture has no
    // translucent texel and the colour is opaque, so its texels replace what lies below.
    // `stable`: the texture's pixels never change, so a turned quad of it may be drawn from
    // prepared pixels (TurnedQuads.hpp) on a software renderer.
    void add(SDL_Texture* texture, SDL_ScaleMode mode, const Affine& m, const Rect& local,
             const UvRect& uv, SDL_Color color, bool solid = false, bool blend = true,
             bool stable = false);
    // Draws what is pending.
    void flush();
    // Draws what is pending, then cuts what follows to the rectangle (null: no cut).
    void clip(const SDL_Rect* rect);

    // The surface the renderer draws into by default (see FramePatch), or null.
    void setCanvas(SDL_Surface* canvas) {
        canvas_ = canvas;
        turned_.setCanvas(canvas);
    }
    // The turned quads' prepared pixels (TurnedQuads.hpp), for the renderer's frame count and
    // its sweep.
    TurnedQuads& turned() { return turned_; }
    // The cut in force (null: none).
    const SDL_Rect* clipRect() const { return clipped_ ? &clip_ : nullptr; }
    // Batches drawn since the last reset.
    uint32_t drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }
    // A draw made beside the batch (a text run) counts as one.
    void countDrawCall() { ++drawCalls_; }
    // Appends a copy of every SDL call issued from now on (null stops).
    void setRecorder(std::vector<DrawCall>* out) { recorder_ = out; }

private:
    void applyTextureState();
    void drawGeometry(size_t firstQuad, size_t endQuad);
    void drawTurned(size_t firstQuad, size_t endQuad);
    bool blitRect(size_t quad, SDL_Rect& src, SDL_FRect& dst) const;
    void blit(const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, bool solid);
    bool blendFillInPlace(const SDL_FRect& dst, SDL_Color color);
    void flushSoftware();

    SDL_Renderer* renderer_;
    bool software_;
    SDL_Texture* texture_ = nullptr;
    SDL_ScaleMode mode_ = SDL_ScaleModeLinear;
    bool blend_ = true;
    bool stable_ = false;
    SDL_Surface* canvas_ = nullptr;
    SDL_Rect clip_{};
    bool clipped_ = false;
    TurnedQuads turned_;
    int textureW_ = 0;
    int textureH_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<bool> solid_;  // per quad
    uint32_t drawCalls_ = 0;
    std::vector<DrawCall>* recorder_ = nullptr;
};

// Issues a recorded call again.
void replayDrawCall(SDL_Renderer* renderer, const DrawCall& call);

}  // namespace rt
