#include "runtime/gfx/SdlRenderer.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "runtime/Bitmap.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/WebView.hpp"

#ifndef MORUNDA_FONT_FILE
#define MORUNDA_FONT_FILE "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"
#endif

namespace rt {

namespace {

// The rounded-rectangle texture: a white square of side 2R+2 with corners of radius R, cut
// into nine slices (corners R wide, a straight two-texel band in the middle).
constexpr int SHAPE_R = 32;
constexpr int SHAPE_SIDE = 2 * SHAPE_R + 2;
constexpr int SUPERSAMPLE = 4;
// Layouts of text fields not drawn for this many frames are dropped.
constexpr uint64_t LAYOUT_KEEP_FRAMES = 240;

SDL_Color toSdl(const Color& c) {
    auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Coverage of one pixel by the rounded square, sampled on a small grid.
float shapeCoverage(int px, int py) {
    int inside = 0;
    for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
            double x = px + (sx + 0.5) / SUPERSAMPLE, y = py + (sy + 0.5) / SUPERSAMPLE;
            double cx = std::clamp(x, double(SHAPE_R), double(SHAPE_SIDE - SHAPE_R));
            double cy = std::clamp(y, double(SHAPE_R), double(SHAPE_SIDE - SHAPE_R));
            double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= double(SHAPE_R) * SHAPE_R) ++inside;
        }
    }
    return static_cast<float>(inside) / (SUPERSAMPLE * SUPERSAMPLE);
}

SDL_Texture* makeShapeTexture(SDL_Renderer* r) {
    std::vector<uint32_t> pixels(static_cast<size_t>(SHAPE_SIDE) * SHAPE_SIDE);
    for (int y = 0; y < SHAPE_SIDE; ++y) {
        for (int x = 0; x < SHAPE_SIDE; ++x) {
            auto a = static_cast<uint32_t>(shapeCoverage(x, y) * 255.0f + 0.5f);
            pixels[static_cast<size_t>(y) * SHAPE_SIDE + x] = (a << 24) | 0xFFFFFFu;
        }
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       SHAPE_SIDE, SHAPE_SIDE);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), SHAPE_SIDE * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

int frameSide(double units) {
    return std::max(1, static_cast<int>(std::ceil(units - 1e-6)));
}

// A rectangle with its edges moved to the nearest whole pixels: a pixel is inside when its
// centre is.
Rect wholePixels(const Rect& r) {
    double l = std::round(r.x), t = std::round(r.y);
    return {l, t, std::round(r.x + r.w) - l, std::round(r.y + r.h) - t};
}

}  // namespace

const char* SdlRenderer::defaultFontFile() {
    return MORUNDA_FONT_FILE;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, std::string fontFile)
    : renderer_(renderer),
      log_(log),
      software_(isSoftware(renderer)),
      batch_(renderer, software_),
      images_(renderer, log, stats_.texturesCreated),
      atlas_(renderer, log, std::move(fontFile), stats_.texturesCreated) {
    shape_ = makeShapeTexture(renderer_);
    ++stats_.texturesCreated;
    if (!shape_)
        log_.error(std::string("render: cannot create the shape texture: ") + SDL_GetError());
}

SdlRenderer::~SdlRenderer() {
    SDL_DestroyTexture(shape_);
    SDL_DestroyTexture(target_);
    for (auto& [view, tex] : webTextures_) {
        if (tex.texture) SDL_DestroyTexture(tex.texture);
    }
}

void SdlRenderer::setQuality(RenderQuality quality) {
    quality_ = quality;
    if (target_) SDL_SetTextureScaleMode(target_, filterFor(false));
}

SDL_ScaleMode SdlRenderer::filterFor(bool smoothing) const {
    if (quality_ == RenderQuality::High || smoothing) return SDL_ScaleModeLinear;
    return SDL_ScaleModeNearest;
}

void SdlRenderer::preload(const ImageLibrary& images) {
    for (size_t i = 0; i < images.size(); ++i) images_.get(images.at(i));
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
    SDL_SetTextureScaleMode(target_, filterFor(false));
    return true;
}

bool SdlRenderer::beginFrame(const Stage& stage) {
    Rect vis = stage.visibleArea();
    int w = frameSide(vis.w), h = frameSide(vis.h);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    direct_ = software_ && outW == w && outH == h;
    bool ready = direct_ ? SDL_SetRenderTarget(renderer_, nullptr) == 0
                         : ensureTarget(w, h) && SDL_SetRenderTarget(renderer_, target_) == 0;
    if (!ready) {
        if (haveFrame_) log_.error(std::string("render: frame skipped: ") + SDL_GetError());
        haveFrame_ = false;
        return false;
    }
    frameW_ = w;
    frameH_ = h;
    scissor_ = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return true;
}

void SdlRenderer::endFrame(const Stage& stage) {
    batch_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    stats_.drawCalls = batch_.drawCalls();
    if (!direct_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        auto scale = static_cast<float>(stage.pixelScale());
        SDL_FRect dst{0, 0, static_cast<float>(frameW_) * scale,
                      static_cast<float>(frameH_) * scale};
        SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
    haveFrame_ = true;
}

void SdlRenderer::render(const Stage& stage) {
    ++frame_;
    batch_.resetDrawCalls();
    stats_.drawCalls = 0;
    stats_.objectsDrawn = 0;
    if (!beginFrame(stage)) return;
    Rect vis = stage.visibleArea();
    // Target pixel (0, 0) is the visible area's top-left corner.
    Affine toTarget{1, 0, 0, 1, -vis.x, -vis.y};
    drawNode(stage, toTarget, Color{1, 1, 1, 1});
    batch_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    drawWebViews(vis);
    endFrame(stage);
    if (frame_ % LAYOUT_KEEP_FRAMES == 0) sweepLayouts();
}

void SdlRenderer::drawNode(const DisplayObject& obj, const Affine& parent, const Color& inherited) {
    if (!obj.visible) return;
    Color c = inherited * Color{obj.colorMul.r, obj.colorMul.g, obj.colorMul.b,
                                obj.colorMul.a * static_cast<float>(obj.alpha)};
    if (c.a <= 0) return;
    Affine m = parent * obj.localMatrix();
    switch (obj.kind()) {
        case DisplayObject::Kind::Bitmap:
            drawBitmap(static_cast<const Bitmap&>(obj), m, toSdl(c));
            return;
        case DisplayObject::Kind::Rect:
            drawRect(static_cast<const RectShape&>(obj), m, c);
            return;
        case DisplayObject::Kind::Text:
            drawText(static_cast<const TextField&>(obj), m, c);
            return;
        case DisplayObject::Kind::Container:
        case DisplayObject::Kind::Clip:
        case DisplayObject::Kind::Stage:
            drawChildren(static_cast<const Container&>(obj), m, c);
            return;
    }
}

void SdlRenderer::drawChildren(const Container& c, const Affine& m, const Color& color) {
    if (!c.clipRect()) {
        for (const DisplayPtr& child : c.children()) drawNode(*child, m, color);
        return;
    }
    Rect area = wholePixels(m.mapRect(*c.clipRect())).intersected(scissor_);
    if (area.empty()) return;
    Rect outer = scissor_;
    setScissor(area);
    for (const DisplayPtr& child : c.children()) drawNode(*child, m, color);
    setScissor(outer);
}

void SdlRenderer::setScissor(const Rect& area) {
    scissor_ = area;
    bool whole =
        area.x <= 0 && area.y <= 0 && area.x + area.w >= frameW_ && area.y + area.h >= frameH_;
    SDL_Rect px{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                static_cast<int>(area.h)};
    batch_.clip(whole ? nullptr : &px);
}

bool SdlRenderer::onScreen(const Affine& m, const Rect& local) const {
    return m.mapRect(local).intersects(scissor_);
}

void SdlRenderer::drawBitmap(const Bitmap& bmp, const Affine& m, SDL_Color color) {
    Rect local = bmp.contentRect();
    if (local.empty() || !onScreen(m, local)) return;
    SDL_Texture* tex = images_.get(*bmp.image());
    if (!tex) return;
    batch_.add(tex, filterFor(bmp.smoothing), m, local, {0, 0, 1, 1}, color);
    ++stats_.objectsDrawn;
}

void SdlRenderer::drawRect(const RectShape& rect, const Affine& m, const Color& inherited) {
    Rect local = rect.contentRect();
    if (local.empty() || !shape_ || !onScreen(m, local)) return;
    SDL_Color color = toSdl(rect.fill * inherited);
    if (color.a == 0) return;
    double r = std::clamp(rect.radius, 0.0, std::min(local.w, local.h) / 2);
    // Nine slices: corners of radius r, straight edges and the middle from the centre band.
    const double xs[4] = {0, r, local.w - r, local.w};
    const double ys[4] = {0, r, local.h - r, local.h};
    constexpr float S = SHAPE_SIDE;
    constexpr float uv[4] = {0, SHAPE_R / S, (SHAPE_R + 2) / S, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (part.empty()) continue;
            // Edges and middle sample the solid band only.
            bool solid = i == 1 || j == 1;
            batch_.add(shape_, SDL_ScaleModeLinear, m, part, {uv[i], uv[j], uv[i + 1], uv[j + 1]},
                       color, solid);
        }
    }
    ++stats_.objectsDrawn;
}

void SdlRenderer::drawText(const TextField& field, const Affine& m, const Color& color) {
    if (!field.style() || field.text().empty()) return;
    TextLayout& layout = layouts_[&field];
    layout.lastUsedFrame = frame_;
    layout.update(field, atlas_);
    if (layout.fill().empty() || !onScreen(m, field.contentRect().united(layout.inkBounds())))
        return;
    const TextStyle& style = *field.style();
    drawGlyphs(layout.outline(), m, toSdl(style.outlineColor * color));
    drawGlyphs(layout.fill(), m, toSdl(style.color * color));
    ++stats_.objectsDrawn;
}

void SdlRenderer::drawGlyphs(const std::vector<PlacedGlyph>& glyphs, const Affine& m,
                             SDL_Color color) {
    constexpr float S = GlyphAtlas::PAGE_SIZE;
    for (const PlacedGlyph& p : glyphs) {
        const SDL_Rect& src = p.glyph->src;
        Rect local{p.x, p.y, static_cast<double>(src.w), static_cast<double>(src.h)};
        UvRect uv{src.x / S, src.y / S, (src.x + src.w) / S, (src.y + src.h) / S};
        batch_.add(atlas_.page(p.glyph->page), SDL_ScaleModeLinear, m, local, uv, color);
    }
}

void SdlRenderer::sweepLayouts() {
    std::erase_if(layouts_, [this](const auto& entry) {
        return entry.second.lastUsedFrame + LAYOUT_KEEP_FRAMES < frame_;
    });
}

bool SdlRenderer::screenshot(const std::string& pngPath) {
    if (!haveFrame_) {
        log_.error("render: no frame to write to " + pngPath);
        return false;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, frameW_, frameH_, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        log_.error(std::string("render: screenshot: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(renderer_, direct_ ? nullptr : target_);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                   shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    // IMG_SavePNG forgets the close, where a full disk shows: close it here and look.
    if (ok) {
        SDL_RWops* out = SDL_RWFromFile(pngPath.c_str(), "wb");
        ok = out && IMG_SavePNG_RW(shot, out, 0) == 0;
        if (out && SDL_RWclose(out) != 0) ok = false;
    }
    if (!ok) log_.error("render: cannot write " + pngPath + ": " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

void SdlRenderer::drawWebViews(const Rect& visible) {
    if (!webViews_) return;
    webViews_->forEachView([&](WebView& view) { drawWebView(view, visible); });
    // Textures of views that went away.
    for (auto it = webTextures_.begin(); it != webTextures_.end();) {
        if (it->second.frame == frame_) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = webTextures_.erase(it);
    }
}

void SdlRenderer::drawWebView(WebView& view, const Rect& visible) {
    WebTexture& tex = webTextures_[&view];
    tex.frame = frame_;
    const WebPixels* px = view.pixels();
    std::optional<Rect> area = view.viewport();
    if (!px || !px->data || px->width <= 0 || px->height <= 0 || !area || area->empty()) return;
    if (!area->intersects(visible)) return;
    if (!tex.texture || tex.width != px->width || tex.height != px->height) {
        if (tex.texture) SDL_DestroyTexture(tex.texture);
        tex.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, px->width, px->height);
        tex.width = px->width;
        tex.height = px->height;
        tex.version = 0;
        if (!tex.texture) {
            log_.error(std::string("render: cannot create a web view texture: ") + SDL_GetError());
            return;
        }
        ++stats_.texturesCreated;
        // Pages are opaque: their pixels replace what lies below.
        SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(tex.texture, filterFor(true));
    }
    if (tex.version != px->version) {
        SDL_UpdateTexture(tex.texture, nullptr, px->data, px->pitch);
        tex.version = px->version;
        ++webUploads_;
    }
    SDL_FRect dst{static_cast<float>(area->x - visible.x), static_cast<float>(area->y - visible.y),
                  static_cast<float>(area->w), static_cast<float>(area->h)};
    SDL_RenderCopyF(renderer_, tex.texture, nullptr, &dst);
}

}  // namespace rt
