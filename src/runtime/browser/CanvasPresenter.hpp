#pragma once
// The picture of the browser build: the game's renderer draws the frame (the visible area,
// one stage unit a pixel) in software into a surface of wasm memory, and only the regions
// that changed go to the page: scaled here by nearest pixels into a copy of the page's canvas
// at device pixels (RegionMap.hpp), and put from it onto the canvas rectangle by rectangle. No
// canvas is drawn onto another (in software that copies the whole source each time), and a
// frame where nothing changed costs the page nothing.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Geometry.hpp"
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
    // How long the last render took to show its regions on the page (ms), drawing aside.
    double lastShowMs() const { return lastShowMs_; }

private:
    void makeCanvas(int w, int h);
    void mapPage(const Stage& stage);
    void show(const Rect& region);

    Log& log_;
    std::string fontFile_;
    RenderQuality quality_;
    WebViews* views_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    uint64_t shownFrames_ = 0;
    int pageW_ = 0, pageH_ = 0;
    double lastShowMs_ = 0;
    // The page's pixels (RGBA), the frame column and row of each page column and row, and the
    // frame and stage they were made for.
    std::vector<uint32_t> page_;
    std::vector<int> cols_, rows_;
    int mapFrameW_ = -1, mapFrameH_ = -1;
    Point mapOrigin_{-1, -1};
    double mapScale_ = 0;
    // This frame's page rectangles: x, y, w, h.
    struct PageRect {
        int x, y, w, h;
    };
    std::vector<PageRect> shown_;
};

}  // namespace rt
