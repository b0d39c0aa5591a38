#pragma once
// A rectangle of the frame being drawn, read out, changed in memory and put back: how the
// software path blends pixels itself with SDL's own arithmetic (see TurnedQuads.hpp and
// SoftBlend.hpp) where SDL's general code is slow. Works on any target of the renderer:
// the pixels come back through a streaming texture copied without blending. Its buffers are
// reused, so a steady frame allocates nothing.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace rt {

class FramePatch {
public:
    explicit FramePatch(SDL_Renderer* renderer);
    ~FramePatch();
    FramePatch(const FramePatch&) = delete;
    FramePatch& operator=(const FramePatch&) = delete;

    // Reads `area` of the current target (ARGB); false when SDL cannot.
    bool read(const SDL_Rect& area);
    const SDL_Rect& area() const { return area_; }
    // Row y of the area (0 is its top).
    uint32_t* row(int y) {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(area_.w);
    }
    // Puts the area back where it was read.
    bool write();

private:
    SDL_Renderer* renderer_;
    SDL_Rect area_{};
    std::vector<uint32_t> pixels_;
    SDL_Texture* upload_ = nullptr;
    int uploadW_ = 0, uploadH_ = 0;
};

}  // namespace rt
