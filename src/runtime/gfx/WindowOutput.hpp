#pragma once
// Where the window's pixels are written and how they reach the display. SDL's own window
// surface serves everywhere; a backend may bring a cheaper one (X11Output.hpp).

#include <SDL2/SDL.h>

namespace rt {

class WindowOutput {
public:
    virtual ~WindowOutput() = default;
    // The window's pixels, sized to its current size in pixels; null when there are none.
    virtual SDL_Surface* surface() = 0;
    // Sends the rectangles of surface() to the display; false on an error.
    virtual bool show(const SDL_Rect* rects, int count) = 0;
};

// SDL's window surface and its update.
class SdlWindowOutput : public WindowOutput {
public:
    explicit SdlWindowOutput(SDL_Window* window) : window_(window) {}
    SDL_Surface* surface() override { return SDL_GetWindowSurface(window_); }
    bool show(const SDL_Rect* rects, int count) override {
        return SDL_UpdateWindowSurfaceRects(window_, rects, count) == 0;
    }

private:
    SDL_Window* window_;
};

}  // namespace rt
