#pragma once
// The picture of the browser build: the game's renderer draws the frame (the visible area,
// one stage unit a pixel) in software into a surface of wasm memory, and only the regions
// that changed go to the page: their pixels to a frame-sized canvas, and from there, scaled
// by nearest pixels, onto the page's canvas at device pixels (RegionMap.hpp). A frame where
// nothing changed costs the page nothing.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Stage.hpp"

namespace rt {

class SdlRenderer;
class WebViews;

class CanvasPresenter {
public:
    CanvasPresenter(Log& log, std::string fontFile, RenderQuality quality);
    ~CanvasPresenter();
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    void setWebViews(WebViews* views);
    // The page's canvas is now pixelW x pixelH device pixels: the stage is fitted to it and
    // the next frame is shown whole.
    void resize(int pixelW, int pixelH, Stage& stage);
    void render(const Stage& stage);
    bool screenshot(const std::string& pngPath);
    const RenderStats& stats() const;

private:
    void makeCanvas(int w, int h);
    void show(const Stage& stage, const Rect& region);

    Log& log_;
    std::string fontFile_;
    RenderQuality quality_;
    WebViews* views_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    uint64_t shownFrames_ = 0;
    int pageW_ = 0, pageH_ = 0;
    std::vector<uint32_t> rgba_;
};

}  // namespace rt
