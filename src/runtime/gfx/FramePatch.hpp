#pragma once
// A rectangle of the frame being drawn, read out, changed in memory and put back: how the
// software path blends pixels itself with SDL's own arithmetic (see TurnedQuads.hpp and
// SoftBlend.hpp) where SDL's general code is slow. Works on any target of the renderer:
// the pixels come back through a streaming texture copied without blending. Its buffers are
// reused, so a steady frame allocates nothing.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

// A texture of at least w x h (ARGB, drawn without blending) in `tex`, `texW` x `texH` as
// made: made again, larger, only when it is too small. False when SDL cannot make it.
bool growScratch(SDL_Renderer* renderer, int access, SDL_Texture*& tex, int& texW, int& texH, int w,
                 int h);

class FramePatch {
public:
    explicit FramePatch(SDL_Renderer* renderer);
    ~FramePatch();
    FramePatch(const FramePatch&) = delete;
    FramePatch& operator=(const FramePatch&) = delete;

    // The surface the renderer draws into (ARGB8888) while its target is the default one: the
    // patch is then the surface's own pixels, nothing copied. Null: read and put back.
    void setSurface(SDL_Surface* surface) { surface_ = surface; }
    // Whether the patch is the surface's own pixels (reading and putting back cost nothing).
    bool inPlace() const { return surface_ != nullptr; }
    // Reads `area` of the current target (ARGB); false when SDL cannot.
    bool read(const SDL_Rect& area);
    const SDL_Rect& area() const { return area_; }
    // Row y of the area (0 is its top).
    uint32_t* row(int y) {
        if (surface_)
            return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                               static_cast<ptrdiff_t>(area_.y + y) *
                                                   surface_->pitch) +
                   area_.x;
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(area_.w);
    }
    // Puts the area back where it was read.
    bool write();

private:
    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;
    SDL_Rect area_{};
    std::vector<uint32_t> pixels_;
    SDL_Texture* upload_ = nullptr;
    int uploadW_ = 0, uploadH_ = 0;
};

}  // namespace rt
