#include "runtime/browser/CanvasPresenter.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "runtime/browser/RegionMap.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

namespace rt {

namespace {

// clang-format off
EM_JS(void, js_set_canvas_size, (int w, int h), { Module.morundaWeb.setCanvasSize(w, h); });
EM_JS(void, js_present, (const void* page, int w, int h, const void* rects, int count), {
    Module.morundaWeb.present(page, w, h, rects, count);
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
    lastShowMs_ = 0;
    renderer_->render(stage);
    if (renderer_->framesDrawn() == shownFrames_) return;
    shownFrames_ = renderer_->framesDrawn();
    if (!renderer_->drewDirectly()) {
        log_.error("render: the frame did not fit its canvas; nothing shown");
        return;
    }
    const double start = emscripten_get_now();
    mapPage(stage);
    shown_.clear();
    for (const Rect& region : renderer_->lastRegions()) show(region);
    if (!shown_.empty())
        js_present(page_.data(), pageW_, pageH_, shown_.data(), static_cast<int>(shown_.size()));
    lastShowMs_ = emscripten_get_now() - start;
}

// The frame pixel of each page column and row, as the whole frame scaled by nearest pixels
// onto the page gives it (pixel centres, RegionMap.hpp).
void CanvasPresenter::mapPage(const Stage& stage) {
    const int fw = renderer_->frameWidth(), fh = renderer_->frameHeight();
    Rect vis = stage.visibleArea();
    Point origin = stage.stageToWindow({vis.x, vis.y});
    const double scale = stage.pixelScale();
    if (fw == mapFrameW_ && fh == mapFrameH_ && origin.x == mapOrigin_.x &&
        origin.y == mapOrigin_.y && scale == mapScale_ && page_.size() == size_t(pageW_) * pageH_)
        return;
    mapFrameW_ = fw;
    mapFrameH_ = fh;
    mapOrigin_ = origin;
    mapScale_ = scale;
    page_.assign(static_cast<size_t>(pageW_) * pageH_, 0xFF000000u);
    auto map = [scale](std::vector<int>& out, int n, double at, int limit) {
        out.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            out[i] = std::clamp(static_cast<int>(std::floor((i + 0.5 - at) / scale)), 0, limit - 1);
    };
    map(cols_, pageW_, origin.x, std::max(fw, 1));
    map(rows_, pageH_, origin.y, std::max(fh, 1));
    // The whole page is new: it all goes over.
    shown_.push_back({0, 0, pageW_, pageH_});
}

void CanvasPresenter::show(const Rect& region) {
    const int fw = renderer_->frameWidth(), fh = renderer_->frameHeight();
    // Whole frame pixels around the region, inside the frame.
    const int x0 = std::clamp(static_cast<int>(std::floor(region.x)), 0, fw);
    const int y0 = std::clamp(static_cast<int>(std::floor(region.y)), 0, fh);
    const int x1 = std::clamp(static_cast<int>(std::ceil(region.x + region.w)), 0, fw);
    const int y1 = std::clamp(static_cast<int>(std::ceil(region.y + region.h)), 0, fh);
    if (x1 <= x0 || y1 <= y0) return;
    RegionPlace at = placeRegion(Rect{double(x0), double(y0), double(x1 - x0), double(y1 - y0)},
                                 mapOrigin_, mapScale_, pageW_, pageH_);
    if (at.dw <= 0 || at.dh <= 0) return;
    // The page's pixels of the region, from the frame's ARGB words to a canvas's RGBA bytes;
    // a page row that shows the same frame row as the one above is a copy of it.
    const auto* pixels = static_cast<const uint8_t*>(canvas_->pixels);
    int lastRow = -1;
    for (int y = at.dy; y < at.dy + at.dh; ++y) {
        uint32_t* dst = page_.data() + static_cast<size_t>(y) * pageW_ + at.dx;
        if (rows_[y] == lastRow) {
            std::memcpy(dst, dst - pageW_, static_cast<size_t>(at.dw) * 4);
            continue;
        }
        lastRow = rows_[y];
        const auto* src = reinterpret_cast<const uint32_t*>(pixels + lastRow * canvas_->pitch);
        const int* col = cols_.data() + at.dx;
        for (int x = 0; x < at.dw; ++x) {
            uint32_t p = src[col[x]];
            dst[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
    shown_.push_back({at.dx, at.dy, at.dw, at.dh});
}

bool CanvasPresenter::screenshot(const std::string& pngPath) {
    return renderer_->screenshot(pngPath);
}

const RenderStats& CanvasPresenter::stats() const {
    return renderer_->stats();
}

}  // namespace rt
