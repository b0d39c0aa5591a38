#include "runtime/gfx/Painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/Bitmap.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/BlitClass.hpp"
#include "runtime/gfx/SpareNodes.hpp"

namespace rt {

namespace {

// The rounded-rectangle texture: a white square of side 2R+2 with corners of radius R, cut
// into nine slices (corners R wide, a straight two-texel band in the middle).
constexpr int SHAPE_R = 32;
constexpr int SHAPE_SIDE = 2 * SHAPE_R + 2;
constexpr int SUPERSAMPLE = 4;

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

// Rows a few below the one being blended are asked for ahead: each row of a region lies in a
// page of its own, and after the sleep between frames none of them is cached.
constexpr int ROWS_AHEAD = 4;

inline void prefetchSpan(const void* at, size_t bytes, bool write) {
    const char* p = static_cast<const char*>(at);
    if (write) {
        __builtin_prefetch(p, 1);
        __builtin_prefetch(p + bytes - 1, 1);
    } else {
        __builtin_prefetch(p, 0);
        __builtin_prefetch(p + bytes - 1, 0);
    }
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, Log& log, std::string fontFile, const FrameState& frame,
                 RenderStats& stats)
    : renderer_(renderer),
      log_(log),
      f_(frame),
      stats_(stats),
      batch_(renderer, frame.software),
      images_(renderer, log, stats.texturesCreated),
      variants_(renderer, log, stats.texturesCreated),
      atlas_(renderer, log, std::move(fontFile), stats.texturesCreated),
      scaledGlyphs_(renderer, atlas_, stats.texturesCreated),
      textPatch_(renderer) {
    runPieces_.reserve(512);
    variants_.setLibrary([this](const ImageInfo& image) { return images_.get(image); });
    spareLayouts_.reserve(256);
    shape_ = makeShapeTexture(renderer_);
    ++stats_.texturesCreated;
    if (!shape_)
        log_.error(std::string("render: cannot create the shape texture: ") + SDL_GetError());
}

Painter::~Painter() {
    SDL_DestroyTexture(shape_);
}

void Painter::prepareAhead(const Stage& stage) {
    scaledGlyphs_.setFrame(f_.frame);
    batch_.turned().setFrame(f_.frame);
    for (const DrawAhead::Text& t : stage.drawAhead().takeTexts())
        atlas_.prepare(t.size, t.outline, t.text);
    for (const ImageInfo* image : stage.drawAhead().takeImages()) images_.prepare(*image);
    if (f_.frame > 1 && atlas_.preparePending(GlyphAtlas::PREPARED_PER_FRAME) == 0)
        images_.preparePending(1);
}

void Painter::preload(const ImageLibrary& images) {
    for (size_t i = 0; i < images.size(); ++i) images_.get(images.at(i));
}

void Painter::setSurface(SDL_Surface* inPlace) {
    textPatch_.setSurface(inPlace);
    batch_.setCanvas(inPlace);
}

void Painter::sweep() {
    sweepLayouts();
    variants_.sweep(f_.frame, LAYOUT_KEEP_FRAMES);
    scaledGlyphs_.sweep(f_.frame, LAYOUT_KEEP_FRAMES);
    batch_.turned().sweep(f_.frame, LAYOUT_KEEP_FRAMES);
}

TextLayout* Painter::findLayout(const TextField& field) {
    auto it = layouts_.find(&field);
    return it == layouts_.end() ? nullptr : &it->second;
}

void Painter::drawBitmap(const Bitmap& bmp, const Affine& m, SDL_Color color) {
    Rect local = bmp.contentRect();
    if (local.empty() || !onScreen(m, local)) return;
    const ImageInfo& image = *bmp.image();
    SDL_Texture* tex = images_.get(image);
    if (!tex) return;
    SDL_ScaleMode filter = f_.filterFor(bmp.smoothing);
    bool opaque = images_.opaque(image);
    UvRect uv{0, 0, 1, 1};
    bool stable = !f_.reference;  // the library's own texture
    if (f_.software && !f_.reference && upright(m)) {
        if (SDL_Texture* ready = readyVariant(bmp, m, local, filter, color, opaque, uv)) {
            // Stretched art drawn plainly: drawn here, as the library's own images are.
            if (blitClassOf(color) == BLIT_PLAIN && (!opaque || textPatch_.inPlace()) &&
                drawStretchedRun(ready, m, local, uv, opaque))
                return;
            tex = ready;
            stable = false;
        }
    }
    // An opaque image drawn plainly replaces what lies below: no blending needed. Drawn 1:1
    // it is copied here when the frame is in memory (SDL's blit costs more than the copy).
    bool blend = f_.reference || !opaque || blitClassOf(color) != BLIT_PLAIN;
    if (f_.software && stable && blitClassOf(color) == BLIT_PLAIN && upright(m) &&
        (blend || textPatch_.inPlace()) && drawImageRun(tex, image, m, local, !blend))
        return;
    batch_.add(tex, filter, m, local, uv, color, false, blend, stable);
    ++stats_.objectsDrawn;
}

// On the software renderer: the image made ready for a blit of the draw's class at the
// pixels an upright draw covers (null: draw the image itself).
SDL_Texture* Painter::readyVariant(const Bitmap& bmp, const Affine& m, const Rect& local,
                                   SDL_ScaleMode filter, SDL_Color color, bool& opaque,
                                   UvRect& uv) {
    const ImageInfo& image = *bmp.image();
    // The size SDL's blit truncates the quad to.
    Point p0 = m.apply({local.x, local.y});
    Point p1 = m.apply({local.x + local.w, local.y + local.h});
    int w = static_cast<int>(
        blitSide(static_cast<float>(p1.x) - static_cast<float>(p0.x), image.width));
    int h = static_cast<int>(
        blitSide(static_cast<float>(p1.y) - static_cast<float>(p0.y), image.height));
    int blitClass = blitClassOf(color);
    // SDL's nearest-pixel stretch makes no temporary copies: that one stays on the fly.
    bool scaled = (w != image.width || h != image.height) && filter == SDL_ScaleModeLinear;
    if (!scaled) {
        if (blitClass == BLIT_PLAIN || w != image.width || h != image.height) return nullptr;
        return variants_.twin(image, blitClass, opaque);
    }
    int texW = 0, texH = 0;
    SDL_Texture* tex = variants_.stretched(&bmp, image, w, h, blitClass, f_.frame, texW, texH);
    if (!tex) return nullptr;
    uv = {0, 0, static_cast<float>(w) / static_cast<float>(texW),
          static_cast<float>(h) / static_cast<float>(texH)};
    opaque = false;
    return tex;
}

// A translucent image at its own size, drawn plainly: blended here with SDL's plain blit
// arithmetic (SoftBlend.hpp) on the whole pixels SDL's blit would cover. False: not so drawn
// (nothing was).
bool Painter::drawImageRun(SDL_Texture* tex, const ImageInfo& image, const Affine& m,
                           const Rect& local, bool copy) {
    if (local.x != 0 || local.y != 0 || local.w != image.width || local.h != image.height)
        return false;
    return blendInPlace(tex, image.width, image.height, m, local, copy);
}

// Stretched art (ImageVariants) drawn plainly at the size it was stretched to, likewise.
bool Painter::drawStretchedRun(SDL_Texture* tex, const Affine& m, const Rect& local,
                               const UvRect& uv, bool copy) {
    int texW = 0, texH = 0;
    if (uv.u0 != 0 || uv.v0 != 0 || SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) != 0)
        return false;
    int w = static_cast<int>(std::lround(uv.u1 * static_cast<float>(texW)));
    int h = static_cast<int>(std::lround(uv.v1 * static_cast<float>(texH)));
    return blendInPlace(tex, w, h, m, local, copy);
}

// The top-left w x h texels of `tex` blended 1:1 where the batch would blit the quad of
// `local`, from the texture's own pixels: on SDL's software renderer a streaming texture's
// lock hands out the pixels it holds (the library's images and stretched art are streaming
// there, see ImageTextures.hpp and ImageVariants.hpp). `copy`: the texels are opaque and
// replace the frame's, as SDL's unblended blit does.
bool Painter::blendInPlace(SDL_Texture* tex, int w, int h, const Affine& m, const Rect& local,
                           bool copy) {
    constexpr int LEAST_PIXELS = 256;  // below, SDL's own blit costs less
    Uint32 format = 0;
    int access = 0;
    if (w * h < LEAST_PIXELS || SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    // As the batch puts the quad's corners, and SDL truncates them.
    Point a = m.apply({local.x, local.y});
    Point b = m.apply({local.x + local.w, local.y + local.h});
    auto x0 = static_cast<float>(a.x), y0 = static_cast<float>(a.y);
    if (static_cast<int>(blitSide(static_cast<float>(b.x) - x0, w)) != w ||
        static_cast<int>(blitSide(static_cast<float>(b.y) - y0, h)) != h)
        return false;
    batch_.flush();  // what lies below first
    SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), w, h};
    SDL_Rect frame{0, 0, f_.frameW, f_.frameH}, area;
    ++stats_.objectsDrawn;
    if (!SDL_IntersectRect(&dst, &frame, &area)) return true;
    if (const SDL_Rect* clip = batch_.clipRect(); clip && !SDL_IntersectRect(&area, clip, &area))
        return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    bool ok = textPatch_.read(area);
    if (ok) {
        batch_.countDrawCall();
        auto source = [&](int y) {
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                     static_cast<ptrdiff_t>(area.y - dst.y + y) *
                                                         pitch) +
                   (area.x - dst.x);
        };
        auto bytes = static_cast<size_t>(area.w) * sizeof(uint32_t);
        for (int y = 0; y < std::min(ROWS_AHEAD, area.h); ++y) {
            prefetchSpan(source(y), bytes, false);
            prefetchSpan(textPatch_.row(y), bytes, true);
        }
        for (int y = 0; y < area.h; ++y) {
            if (y + ROWS_AHEAD < area.h) {
                prefetchSpan(source(y + ROWS_AHEAD), bytes, false);
                prefetchSpan(textPatch_.row(y + ROWS_AHEAD), bytes, true);
            }
            if (copy)
                std::memcpy(textPatch_.row(y), source(y), bytes);
            else
                blendPlainRow(textPatch_.row(y), source(y), area.w);
        }
        ok = textPatch_.write();
    }
    SDL_UnlockTexture(tex);
    return ok;
}

void Painter::drawRect(const RectShape& rect, const Affine& m, const Color& inherited) {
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

void Painter::drawText(const TextField& field, const Affine& m, const Color& color) {
    if (!field.style() || field.text().empty()) return;
    TextLayout& layout = layoutFor(field);
    layout.lastUsedFrame = f_.frame;
    layout.update(field, atlas_);
    // A text puts pixels only where its glyphs are (as its leaf says, see digestLeaf).
    if (layout.fill().empty() || !onScreen(m, layout.inkBounds())) return;
    const TextStyle& style = *field.style();
    SDL_Color outline = toSdl(style.outlineColor * color), fill = toSdl(style.color * color);
    ++stats_.objectsDrawn;
    if (f_.software && !f_.reference && upright(m) && m.a == 1 && m.d == 1 &&
        drawTextRun(layout, m, outline, fill))
        return;
    drawGlyphs(layout.outline(), m, outline);
    drawGlyphs(layout.fill(), m, fill);
}

// The glyphs of an upright text at its own size, outline then fill, blended in one read of the
// frame with SDL's blit arithmetic (SoftBlend.hpp) on the whole pixels SDL's blits would
// cover: the same pixels as one blit a glyph, without SDL's cost a blit. False: not so drawn
// (nothing was).
bool Painter::drawTextRun(const TextLayout& layout, const Affine& m, SDL_Color outline,
                          SDL_Color fill) {
    runPieces_.clear();
    SDL_Rect box{0, 0, 0, 0};
    auto collect = [&](const std::vector<PlacedGlyph>& glyphs, SDL_Color c, bool isFill) {
        if (c.a == 0) return true;  // blends to nothing
        for (const PlacedGlyph& p : glyphs) {
            const Glyph& g = *p.glyph;
            if (g.page < 0 || g.src.w <= 0 || g.src.h <= 0 || !atlas_.pagePixels(g.page))
                return false;
            // As the batch puts the quad's corners, and SDL truncates them.
            Point a = m.apply({p.x, p.y});
            Point b =
                m.apply({static_cast<double>(p.x) + g.src.w, static_cast<double>(p.y) + g.src.h});
            auto x0 = static_cast<float>(a.x), y0 = static_cast<float>(a.y);
            float w = blitSide(static_cast<float>(b.x) - x0, g.src.w);
            float h = blitSide(static_cast<float>(b.y) - y0, g.src.h);
            if (static_cast<int>(w) != g.src.w || static_cast<int>(h) != g.src.h) return false;
            SDL_Rect d{static_cast<int>(x0), static_cast<int>(y0), g.src.w, g.src.h};
            if (runPieces_.empty())
                box = d;
            else
                SDL_UnionRect(&box, &d, &box);
            runPieces_.push_back({d, g.src, g.page, isFill});
        }
        return true;
    };
    if (!collect(layout.outline(), outline, false) || !collect(layout.fill(), fill, true))
        return false;
    batch_.flush();  // what lies below first
    SDL_Rect frame{0, 0, f_.frameW, f_.frameH}, area;
    if (runPieces_.empty() || !SDL_IntersectRect(&box, &frame, &area)) return true;
    if (const SDL_Rect* clip = batch_.clipRect(); clip && !SDL_IntersectRect(&area, clip, &area))
        return true;
    if (!textPatch_.read(area)) return false;
    for (int y = 0; y < area.h; ++y)
        prefetchSpan(textPatch_.row(y), static_cast<size_t>(area.w) * sizeof(uint32_t), true);
    batch_.countDrawCall();
    outlineBlend_.set(outline);
    fillBlend_.set(fill);
    for (const RunPiece& piece : runPieces_) {
        SDL_Rect cut;
        if (!SDL_IntersectRect(&piece.dst, &area, &cut)) continue;
        const uint32_t* page = atlas_.pagePixels(piece.page);
        const WhiteBlend& blend = piece.fill ? fillBlend_ : outlineBlend_;
        auto source = [&](int y) {
            return page +
                   static_cast<size_t>(piece.src.y + y - piece.dst.y) * GlyphAtlas::PAGE_SIDE +
                   (piece.src.x + cut.x - piece.dst.x);
        };
        auto bytes = static_cast<size_t>(cut.w) * sizeof(uint32_t);
        for (int y = cut.y; y < std::min(cut.y + ROWS_AHEAD, cut.y + cut.h); ++y)
            prefetchSpan(source(y), bytes, false);
        for (int y = cut.y; y < cut.y + cut.h; ++y) {
            if (y + ROWS_AHEAD < cut.y + cut.h) prefetchSpan(source(y + ROWS_AHEAD), bytes, false);
            uint32_t* row = textPatch_.row(y - area.y) + (cut.x - area.x);
            blend.blendRow(row, source(y), cut.w);
        }
    }
    return textPatch_.write();
}

void Painter::drawGlyphs(const std::vector<PlacedGlyph>& glyphs, const Affine& m, SDL_Color color) {
    constexpr float S = GlyphAtlas::PAGE_SIDE;
    // Upright glyphs are blits: each class of them draws from its own twin of the page.
    int blitClass = f_.software && !f_.reference && upright(m) ? blitClassOf(color) : BLIT_PLAIN;
    bool scaled = f_.software && !f_.reference && upright(m) && (m.a != 1 || m.d != 1);
    for (const PlacedGlyph& p : glyphs) {
        const SDL_Rect& src = p.glyph->src;
        Rect local{p.x, p.y, static_cast<double>(src.w), static_cast<double>(src.h)};
        if (scaled && drawScaledGlyph(*p.glyph, m, local, color)) continue;
        UvRect uv{src.x / S, src.y / S, (src.x + src.w) / S, (src.y + src.h) / S};
        batch_.add(atlas_.page(p.glyph->page, blitClass), SDL_ScaleModeLinear, m, local, uv, color);
    }
}

// A scaled upright glyph wholly inside the scissor, from its stretched copy: the pixels SDL
// would blend are the same (see ScaledGlyphs.hpp). Corners are worked out as the batch's blit
// does, so the glyph lands on the same whole pixels.
bool Painter::drawScaledGlyph(const Glyph& glyph, const Affine& m, const Rect& local,
                              SDL_Color color) {
    Point a = m.apply({local.x, local.y});
    Point b = m.apply({local.x + local.w, local.y + local.h});
    auto x0 = static_cast<float>(a.x), y0 = static_cast<float>(a.y);
    const SDL_Rect& src = glyph.src;
    int w = static_cast<int>(blitSide(static_cast<float>(b.x) - x0, src.w));
    int h = static_cast<int>(blitSide(static_cast<float>(b.y) - y0, src.h));
    if (w == src.w && h == src.h) return false;
    // SDL stretches a blit cut by a container's clip by another rule: those keep its own
    // path. A cut by the changed region alone is drawn as the whole frame draws it.
    auto left = static_cast<int>(x0), top = static_cast<int>(y0);
    bool regionOnly = f_.scissor.x == f_.region.x && f_.scissor.y == f_.region.y &&
                      f_.scissor.w == f_.region.w && f_.scissor.h == f_.region.h;
    bool inside = left >= std::ceil(f_.scissor.x) && top >= std::ceil(f_.scissor.y) &&
                  left + w <= std::floor(f_.scissor.x + f_.scissor.w) &&
                  top + h <= std::floor(f_.scissor.y + f_.scissor.h);
    // A blit that starts before the surface SDL draws into, or runs past it, SDL stretches
    // whole into a temporary and blits that cut: just what the stretched copy gives, whatever
    // the clip. (On a canvas the surface is the canvas, larger than the frame.)
    int surfaceW = f_.direct && f_.canvas ? f_.canvas->w : f_.frameW;
    int surfaceH = f_.direct && f_.canvas ? f_.canvas->h : f_.frameH;
    bool whole = left < 0 || top < 0 || left + w > surfaceW || top + h > surfaceH;
    if (!whole && (x0 < 0 || y0 < 0 || left + w > f_.frameW || top + h > f_.frameH ||
                   (!regionOnly && !inside)))
        return false;
    SDL_Rect cell;
    SDL_Texture* t = scaledGlyphs_.get(glyph.page, src, w, h, blitClassOf(color), cell);
    if (!t) return false;
    constexpr float S = ScaledGlyphs::PAGE_SIDE;
    UvRect uv{cell.x / S, cell.y / S, (cell.x + cell.w) / S, (cell.y + cell.h) / S};
    batch_.add(t, SDL_ScaleModeLinear, Affine{},
               {x0, y0, static_cast<double>(w), static_cast<double>(h)}, uv, color);
    return true;
}

// A field's layout; a new field takes a layout dropped earlier, with its room, so that a
// pooled effect coming back after a while allocates nothing. (A layout keeps what it was made
// from and lays out again unless all of it is the same.)
TextLayout& Painter::layoutFor(const TextField& field) {
    bool reused = false;
    return entryFromSpares(layouts_, spareLayouts_, &field, reused);
}

void Painter::sweepLayouts() {
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (it->second.lastUsedFrame + LAYOUT_KEEP_FRAMES >= f_.frame) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        if (spareLayouts_.size() < spareLayouts_.capacity())
            spareLayouts_.push_back(layouts_.extract(it));
        else
            layouts_.erase(it);
        it = next;
    }
}

}  // namespace rt
