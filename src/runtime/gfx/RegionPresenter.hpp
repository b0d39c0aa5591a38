#pragma once
// Shows a frame of SDL's software renderer in its window by the regions that changed.
//
// SDL_RenderPresent on a software renderer copies the whole window surface to the display,
// and the frame's scaled copy onto that surface goes through SDL's generic stretching blit:
// at rest, most of a frame's cost. Here only the changed regions of the frame are copied,
// scaled by nearest pixels, into the window surface, and only those rectangles are sent to
// the display. Every window pixel takes its colour from one frame pixel by a fixed map of
// columns and rows, so a region drawn alone gives exactly the pixels a whole copy gives.
//
// It applies to a software renderer drawing into a window whose surface is 32-bit XRGB or
// ARGB; elsewhere (a GPU renderer, the offscreen backend, bilinear output) present() says no
// and the caller presents as usual.

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Geometry.hpp"
#include "runtime/gfx/WindowOutput.hpp"

namespace rt {

class Log;

class RegionPresenter {
public:
    RegionPresenter(SDL_Renderer* renderer, Log& log);

    // Whether present() can work here at all: a software renderer on a window, or one on a
    // canvas shown in a window (useCanvas).
    bool applies() const { return window_ != nullptr; }
    // The renderer draws into `canvas` (a surface of its own, frames in its top-left corner),
    // shown in `window`.
    void useCanvas(SDL_Window* window, SDL_Surface* canvas);
    // The window's pixels go through `output` (owned by the caller, living as long as this)
    // instead of SDL's window surface; null: SDL's again.
    void setOutput(WindowOutput* output) { output_ = output; }

    // Copies `regions` (frame pixels, whole numbers) of the frame onto the window scaled by
    // `scale` and shows them; `target` is the frame's texture, or null when the frame was
    // drawn straight into the window surface or into the canvas. `whole`: the whole window is shown
    // again. False when this window cannot be presented so; nothing was shown then.
    bool present(SDL_Texture* target, int frameW, int frameH, double scale,
                 const std::vector<Rect>& regions, bool whole);

    // Bilinear output of a canvas: the whole frame stretched by SDL onto the window.
    bool presentSmooth(int frameW, int frameH, double scale);
    ~RegionPresenter();
    RegionPresenter(const RegionPresenter&) = delete;
    RegionPresenter& operator=(const RegionPresenter&) = delete;

    // Window pixels sent to the display since start.
    uint64_t pixelsShown() const { return pixelsShown_; }

private:
    bool surfaceFits(SDL_Surface* out);
    void buildMaps(int frameW, int frameH, int outW, int outH, double scale);
    // The window pixels [first, last) whose frame pixel lies in [from, to) along one map.
    static void span(const std::vector<int>& map, int from, int to, int& first, int& last);
    // Window pixels `out` from the frame pixels `src` held at `from` (`pitch` pixels a row).
    void copyScaled(const uint32_t* from, int pitch, const SDL_Rect& src, const SDL_Rect& out,
                    SDL_Surface* surface);
    void blackOutside(SDL_Surface* surface);
    WindowOutput& output();

    SDL_Renderer* renderer_;
    Log& log_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    SDL_Surface* view_ = nullptr;  // the canvas's frame seen in the window's format
    WindowOutput* output_ = nullptr;
    std::optional<SdlWindowOutput> sdlOutput_;
    bool warned_ = false;
    // Frame column and row of each window column and row (-1: beyond the frame, black).
    std::vector<int> cols_;
    std::vector<int> rows_;
    int mapFrameW_ = -1, mapFrameH_ = -1, mapOutW_ = -1, mapOutH_ = -1;
    double mapScale_ = 0;
    std::vector<uint32_t> staging_;
    std::vector<SDL_Rect> shown_;
    struct Run {
        int out, from, length;
    };
    std::vector<Run> runs_;
    uint64_t pixelsShown_ = 0;
};

}  // namespace rt
