#include "runtime/gfx/SdlRenderer.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "runtime/Bitmap.hpp"
#include "runtime/Log.hpp"
#include "runtime/OutputFile.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/SoftwareRenderer.hpp"
#include "runtime/gfx/TextLayout.hpp"

#ifndef MORUNDA_FONT_FILE
#define MORUNDA_FONT_FILE "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"
#endif

namespace rt {

namespace {

int frameSide(double units) {
    return std::max(1, static_cast<int>(std::ceil(units - 1e-6)));
}

}  // namespace

const char* SdlRenderer::defaultFontFile() {
    return MORUNDA_FONT_FILE;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, std::string fontFile)
    : renderer_(renderer),
      log_(log),
      f_(isSoftwareRenderer(renderer)),
      painter_(renderer, log, std::move(fontFile), f_, stats_),
      scan_(f_, painter_),
      webLayer_(renderer, log, f_, stats_),
      presenter_(renderer, log) {}

SdlRenderer::~SdlRenderer() {
    SDL_DestroyTexture(target_);
}

void SdlRenderer::setCanvas(SDL_Surface* canvas, SDL_Window* window) {
    f_.canvas = canvas && canvas->format->format == SDL_PIXELFORMAT_ARGB8888 ? canvas : nullptr;
    if (f_.canvas && window) presenter_.useCanvas(window, f_.canvas);
    mustDraw_ = true;
}

void SdlRenderer::setQuality(RenderQuality quality) {
    f_.quality = quality;
    if (target_) SDL_SetTextureScaleMode(target_, f_.filterFor(false));
}

bool SdlRenderer::ensureTarget(int w, int h) {
    if (target_ && targetW_ == w && targetH_ == h) return true;
    SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    ++stats_.texturesCreated;
    if (!target_) {
        log_.error(std::string("render: cannot create the stage target: ") + SDL_GetError());
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, f_.filterFor(false));
    return true;
}

bool SdlRenderer::beginFrame(const Stage& stage) {
    Rect vis = stage.visibleArea();
    int w = frameSide(vis.w), h = frameSide(vis.h);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    bool onCanvas = f_.canvas && w <= f_.canvas->w && h <= f_.canvas->h;
    f_.direct = f_.software && (onCanvas || (outW == w && outH == h));
    bool ready = f_.direct ? SDL_SetRenderTarget(renderer_, nullptr) == 0
                           : ensureTarget(w, h) && SDL_SetRenderTarget(renderer_, target_) == 0;
    // A frame smaller than its canvas is confined to the canvas's top-left corner.
    SDL_Rect area{0, 0, w, h};
    if (ready && onCanvas) ready = SDL_RenderSetViewport(renderer_, &area) == 0;
    painter_.setSurface(onCanvas && f_.direct ? f_.canvas : nullptr);
    if (!ready) {
        if (haveFrame_) log_.error(std::string("render: frame skipped: ") + SDL_GetError());
        haveFrame_ = false;
        return false;
    }
    f_.frameW = w;
    f_.frameH = h;
    f_.scissor = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
}

void SdlRenderer::endFrame(const Stage& stage, bool whole) {
    painter_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    stats_.drawCalls = painter_.batch().drawCalls();
    haveFrame_ = true;
    ++framesDrawn_;
    // A canvas in a window is shown by the presenter alone.
    if (f_.canvas && f_.direct && presenter_.applies() && f_.quality == RenderQuality::High) {
        presenter_.presentSmooth(f_.frameW, f_.frameH, stage.pixelScale());
        return;
    }
    // A software window shows only what changed, by nearest pixels.
    if (presenter_.applies() && f_.quality == RenderQuality::Low &&
        presenter_.present(f_.direct ? nullptr : target_, f_.frameW, f_.frameH, stage.pixelScale(),
                           scan_.dirty(), whole)) {
        // Between frames the output is the window, whose size the next frame asks for.
        SDL_SetRenderTarget(renderer_, nullptr);
        return;
    }
    if (!f_.direct) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        auto scale = static_cast<float>(stage.pixelScale());
        SDL_FRect dst{0, 0, static_cast<float>(f_.frameW) * scale,
                      static_cast<float>(f_.frameH) * scale};
        SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::render(const Stage& stage) {
    ++f_.frame;
    painter_.prepareAhead(stage);
    if (!beginFrame(stage)) return;
    Rect vis = stage.visibleArea();
    // Target pixel (0, 0) is the visible area's top-left corner.
    Affine toTarget{1, 0, 0, 1, -vis.x, -vis.y};
    // First a walk that draws nothing: it finds the last opaque object hiding the whole
    // picture (a loading cover: nothing under it is drawn, decoded or laid out) and digests
    // the picture, so that an unchanged one is neither drawn nor presented again.
    scanning_ = true;
    leaf_ = 0;
    scan_.begin();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    for (int v :
         {f_.frameW, f_.frameH, outW, outH, static_cast<int>(f_.quality), int{f_.reference}})
        scan_.mix(static_cast<uint64_t>(v));
    scan_.mix(stage.pixelScale());
    drawNode(stage, toTarget, Color{1, 1, 1, 1});
    scanning_ = false;
    webLayer_.digest(scan_.digest());
    overlay_ = stage.shownOverlay();
    bool whole = scan_.finish(overlay_ || mustDraw_ || !haveFrame_);
    if (!whole && scan_.dirty().empty()) {
        ++stats_.framesUnchanged;
        return;
    }
    mustDraw_ = false;
    painter_.batch().resetDrawCalls();
    stats_.drawCalls = 0;
    stats_.objectsDrawn = 0;
    Rect frame{0, 0, static_cast<double>(f_.frameW), static_cast<double>(f_.frameH)};
    passBy_ = !whole;
    if (whole) {
        scan_.dirtyAll(frame);
    } else {
        ++stats_.framesPartial;
    }
    stats_.pixelsDrawn = 0;
    for (const Rect& area : scan_.dirty())
        stats_.pixelsDrawn += static_cast<uint64_t>(area.w * area.h);
    // Only the regions that changed: each is cleared and drawn again, cut to its scissor.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const Rect& area : scan_.dirty()) {
        setScissor(area);
        f_.region = area;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_FRect clear{static_cast<float>(area.x), static_cast<float>(area.y),
                        static_cast<float>(area.w), static_cast<float>(area.h)};
        // What lies under the last opaque image covering the region is not drawn, nor is the
        // region cleared for it.
        regionCover_ = scan_.coveringLeaf(area);
        if (!regionCover_) SDL_RenderFillRectF(renderer_, &clear);
        leaf_ = 0;
        subtree_ = 0;
        drawNode(stage, toTarget, Color{1, 1, 1, 1});
        regionCover_ = nullptr;
        painter_.flush();
    }
    setScissor(frame);
    painter_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Web views lie over the whole stage; a drawn frame puts them back over what changed.
    webLayer_.draw(vis);
    if (overlay_) drawOverlay(toTarget, frame);
    endFrame(stage, whole);
    if (f_.frame % LAYOUT_KEEP_FRAMES == 0) painter_.sweep();
}

void SdlRenderer::drawNode(const DisplayObject& obj, const Affine& parent, const Color& inherited) {
    if (!obj.visible) return;
    Color c = inherited * Color{obj.colorMul.r, obj.colorMul.g, obj.colorMul.b,
                                obj.colorMul.a * static_cast<float>(obj.alpha)};
    if (c.a <= 0) return;
    Affine m = parent * obj.localMatrix();
    if (obj.kind() != DisplayObject::Kind::Container && obj.kind() != DisplayObject::Kind::Clip &&
        obj.kind() != DisplayObject::Kind::Stage) {
        ++leaf_;
        if (scanning_) {
            scan_.leaf(obj, m, c, leaf_);
            return;
        }
        if (leaf_ < scan_.coverLeaf()) return;
        if (regionCover_) {
            if (&obj != regionCover_) return;
            regionCover_ = nullptr;
        }
    }
    switch (obj.kind()) {
        case DisplayObject::Kind::Bitmap:
            painter_.drawBitmap(static_cast<const Bitmap&>(obj), m, Painter::toSdl(c));
            return;
        case DisplayObject::Kind::Rect:
            painter_.drawRect(static_cast<const RectShape&>(obj), m, c);
            return;
        case DisplayObject::Kind::Text:
            painter_.drawText(static_cast<const TextField&>(obj), m, c);
            return;
        case DisplayObject::Kind::Container:
        case DisplayObject::Kind::Clip:
        case DisplayObject::Kind::Stage:
            if (scanning_)
                scanSubtree(static_cast<const Container&>(obj), m, c);
            else
                drawSubtree(static_cast<const Container&>(obj), m, c);
            return;
    }
}

void SdlRenderer::scanSubtree(const Container& c, const Affine& m, const Color& color) {
    size_t index = scan_.subtrees().open();
    uint64_t first = leaf_;
    drawChildren(c, m, color);
    scan_.subtrees().close(index, static_cast<uint32_t>(leaf_ - first));
}

// In a changed region, a subtree whose leaves all lie outside it is passed by, its leaves
// counted as walked; so is one a clip cuts away here though the scan went in. (A whole
// redraw walks all, and so stays the plain picture that regions are tested against.)
void SdlRenderer::drawSubtree(const Container& c, const Affine& m, const Color& color) {
    const SubtreeBounds::Subtree* s = scan_.subtrees().at(subtree_);
    if (!s) {  // not met by the scan: cannot happen while the tree holds still
        drawChildren(c, m, color);
        return;
    }
    uint64_t leafEnd = leaf_ + s->leaves;
    size_t subtreeEnd = subtree_ + s->containers;
    if (!passBy_ || SubtreeBounds::reaches(*s, f_.region)) {
        ++subtree_;
        drawChildren(c, m, color);
    }
    leaf_ = leafEnd;
    subtree_ = subtreeEnd;
}

void SdlRenderer::drawChildren(const Container& c, const Affine& m, const Color& color) {
    if (c.kind() == DisplayObject::Kind::Stage) f_.picture = f_.scissor;
    if (!c.clipRect()) {
        for (const DisplayPtr& child : c.children()) drawChild(*child, m, color);
        return;
    }
    Rect area = wholePixels(m.mapRect(*c.clipRect())).intersected(f_.scissor);
    if (area.empty()) return;
    Rect outer = f_.scissor;
    setScissor(area);
    if (c.kind() == DisplayObject::Kind::Stage) f_.picture = area;
    for (const DisplayPtr& child : c.children()) drawChild(*child, m, color);
    setScissor(outer);
}

void SdlRenderer::drawChild(const DisplayObject& child, const Affine& m, const Color& color) {
    if (&child != overlay_ || scanning_) {
        drawNode(child, m, color);
        return;
    }
    overlayLeaf_ = leaf_;
    overlaySubtree_ = subtree_;
}

// The overlay is the stage's last child: drawn on its own it meets its leaves and subtrees
// under the same numbers as in the scan.
void SdlRenderer::drawOverlay(const Affine& toTarget, const Rect& frame) {
    const DisplayObject* overlay = overlay_;
    overlay_ = nullptr;
    leaf_ = overlayLeaf_;
    subtree_ = overlaySubtree_;
    setScissor(frame);
    drawNode(*overlay, toTarget, Color{1, 1, 1, 1});
    painter_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::setScissor(const Rect& area) {
    f_.scissor = area;
    if (scanning_) {
        for (double v : {area.x, area.y, area.w, area.h}) scan_.mix(v);
        return;
    }
    bool whole =
        area.x <= 0 && area.y <= 0 && area.x + area.w >= f_.frameW && area.y + area.h >= f_.frameH;
    SDL_Rect px{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                static_cast<int>(area.h)};
    painter_.clip(whole ? nullptr : &px);
}

bool SdlRenderer::screenshot(const std::string& pngPath) {
    if (!haveFrame_) {
        log_.error("render: no frame to write to " + pngPath);
        return false;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, f_.frameW, f_.frameH, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        log_.error(std::string("render: screenshot: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(renderer_, f_.direct ? nullptr : target_);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                   shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    std::string error;
    if (ok) {
        FilePtr file = openOutputFile(pngPath, error);
        SDL_RWops* out = file ? SDL_RWFromFP(file.get(), SDL_TRUE) : nullptr;
        if (out) file.release();
        // IMG_SavePNG forgets the close, where a full disk shows: close it here and look.
        ok = out && IMG_SavePNG_RW(shot, out, 0) == 0;
        if (out && SDL_RWclose(out) != 0) ok = false;
        if (!ok && error.empty()) error = SDL_GetError();
    } else {
        error = SDL_GetError();
    }
    if (!ok) log_.error("render: cannot write " + pngPath + ": " + error);
    SDL_FreeSurface(shot);
    return ok;
}

TextMetrics::Extent SdlRenderer::measure(const TextField& field) {
    measured_.measure(field, painter_.atlas());
    return {measured_.widestLine(), measured_.fontSize()};
}

}  // namespace rt
