#pragma once
// Collects textured quads and draws each run of quads that share a texture and filter with
// one SDL_RenderGeometry call. The buffers are reused, so a steady frame allocates nothing.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "runtime/Geometry.hpp"

namespace rt {

// One draw call as issued; benchmarks replay them straight to SDL.
struct DrawBatch {
    SDL_Texture* texture = nullptr;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// Texture coordinates of a quad's corners (u0 == u1 samples one column).
struct UvRect {
    float u0, v0, u1, v1;
};

class QuadBatch {
public:
    explicit QuadBatch(SDL_Renderer* renderer);

    // A quad covering `local` in the space of `m`.
    void add(SDL_Texture* texture, SDL_ScaleMode mode, const Affine& m, const Rect& local,
             const UvRect& uv, SDL_Color color);
    // Draws what is pending.
    void flush();

    uint32_t drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }
    // Appends a copy of every batch drawn from now on (null stops).
    void setRecorder(std::vector<DrawBatch>* out) { recorder_ = out; }

private:
    void applyScaleMode();

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    SDL_ScaleMode mode_ = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    uint32_t drawCalls_ = 0;
    std::vector<DrawBatch>* recorder_ = nullptr;
};

}  // namespace rt
