#include "runtime/browser/CanvasPresenter.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/browser/RegionMap.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

namespace rt {

namespace {

// clang-format off
EM_JS(void, js_set_canvas_size, (int w, int h), { Module.morundaWeb.setCanvasSize(w, h); });
EM_JS(void, js_present, (const void* ptr, int pitch, int fw, int fh, int x, int y, int w, int h,
                         double sx, double sy, double sw, double sh,
                         int dx, int dy, int dw, int dh), {
    Module.morundaWeb.present(ptr, pitch, fw, fh, x, y, w, h, sx, sy, sw, sh, dx, dy, dw, dh);
});
// clang-format on

// The largest frame the surface is made for at once; a larger one makes it anew.
constexpr int CANVAS_STEP = 256;

int roundedUp(int v) {
    return (std::max(v, 1) + CANVAS_STEP - 1) / CANVAS_STEP * CANVAS_STEP;
}

// The frame of a page of that shape: the visible area in stage units.
void frameOf(const Stage& stage, int pixelW, int pixelH, int& w, int& h) {
    double scale = std::min(pixelW / static_cast<double>(stage.stageWidth()),
                            pixelH / static_cast<double>(stage.stageHeight()));
    w = static_cast<int>(std::ceil(pixelW / scale));
    h = static_cast<int>(std::ceil(pixelH / scale));
}

}  // namespace

CanvasPresenter::CanvasPresenter(Log& log, std::string fontFile, RenderQuality quality)
    : log_(log), fontFile_(std::move(fontFile)), quality_(quality) {}

CanvasPresenter::~CanvasPresenter() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (canvas_) SDL_FreeSurface(canvas_);
}

void CanvasPresenter::setWebViews(WebViews* views) {
    views_ = views;
    if (renderer_) renderer_->setWebViews(views);
}

// The surface holds the frame of the page and of the page turned (a phone's rotation), so
// turning does not make it anew; the renderer, with its glyphs and images, goes with it.
void CanvasPresenter::makeCanvas(int w, int h) {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (canvas_) SDL_FreeSurface(canvas_);
    sdl_ = nullptr;
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas_) throw std::runtime_error(std::string("canvas surface: ") + SDL_GetError());
    sdl_ = SDL_CreateSoftwareRenderer(canvas_);
    if (!sdl_) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<SdlRenderer>(sdl_, log_, fontFile_);
    renderer_->setCanvas(canvas_);
    renderer_->setQuality(quality_);
    renderer_->setWebViews(views_);
    log_.debug("render: a canvas of " + std::to_string(w) + "x" + std::to_string(h));
}

void CanvasPresenter::resize(int pixelW, int pixelH, Stage& stage) {
    int w = 0, h = 0, turnedW = 0, turnedH = 0;
    frameOf(stage, pixelW, pixelH, w, h);
    frameOf(stage, pixelH, pixelW, turnedW, turnedH);
    if (!canvas_ || w > canvas_->w || h > canvas_->h)
        makeCanvas(roundedUp(std::max(w, turnedW)), roundedUp(std::max(h, turnedH)));
    if (pixelW != pageW_ || pixelH != pageH_) {
        pageW_ = pixelW;
        pageH_ = pixelH;
        js_set_canvas_size(pixelW, pixelH);
    }
    stage.setViewport(pixelW, pixelH);
    renderer_->invalidate();
}

void CanvasPresenter::render(const Stage& stage) {
    renderer_->render(stage);
    if (renderer_->framesDrawn() == shownFrames_) return;
    shownFrames_ = renderer_->framesDrawn();
    if (!renderer_->drewDirectly()) {
        log_.error("render: the frame did not fit its canvas; nothing shown");
        return;
    }
    for (const Rect& region : renderer_->lastRegions()) show(stage, region);
}

void CanvasPresenter::show(const Stage& stage, const Rect& region) {
    const int fw = renderer_->frameWidth(), fh = renderer_->frameHeight();
    // Whole frame pixels around the region, inside the frame.
    const int x0 = std::clamp(static_cast<int>(std::floor(region.x)), 0, fw);
    const int y0 = std::clamp(static_cast<int>(std::floor(region.y)), 0, fh);
    const int x1 = std::clamp(static_cast<int>(std::ceil(region.x + region.w)), 0, fw);
    const int y1 = std::clamp(static_cast<int>(std::ceil(region.y + region.h)), 0, fh);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    Rect vis = stage.visibleArea();
    Point origin = stage.stageToWindow({vis.x, vis.y});
    RegionPlace at = placeRegion(Rect{double(x0), double(y0), double(w), double(h)}, origin,
                                 stage.pixelScale(), pageW_, pageH_);
    if (at.dw <= 0 || at.dh <= 0) return;
    // ARGB words to the RGBA bytes of a canvas, opaque.
    rgba_.resize(static_cast<size_t>(w) * h);
    const auto* pixels = static_cast<const uint8_t*>(canvas_->pixels);
    for (int y = 0; y < h; ++y) {
        const auto* src =
            reinterpret_cast<const uint32_t*>(pixels + (y0 + y) * canvas_->pitch) + x0;
        uint32_t* dst = rgba_.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t p = src[x];
            dst[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
    js_present(rgba_.data(), w * 4, fw, fh, x0, y0, w, h, at.sx, at.sy, at.sw, at.sh, at.dx, at.dy,
               at.dw, at.dh);
}

bool CanvasPresenter::screenshot(const std::string& pngPath) {
    return renderer_->screenshot(pngPath);
}

const RenderStats& CanvasPresenter::stats() const {
    return renderer_->stats();
}

}  // namespace rt
