#include "runtime/gfx/SdlRenderer.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "runtime/Bitmap.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/WebView.hpp"
#include "runtime/gfx/SoftBlend.hpp"
#include "runtime/gfx/SoftwareRenderer.hpp"
#include "runtime/gfx/SpareNodes.hpp"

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

int frameSide(double units) {
    return std::max(1, static_cast<int>(std::ceil(units - 1e-6)));
}

// Drawn as a blit on the software renderer, not as geometry.
bool upright(const Affine& m) {
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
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
      software_(isSoftwareRenderer(renderer)),
      batch_(renderer, software_),
      images_(renderer, log, stats_.texturesCreated),
      variants_(renderer, log, stats_.texturesCreated),
      atlas_(renderer, log, std::move(fontFile), stats_.texturesCreated),
      scaledGlyphs_(renderer, atlas_, stats_.texturesCreated),
      presenter_(renderer, log),
      textPatch_(renderer) {
    runPieces_.reserve(512);
    variants_.setLibrary([this](const ImageInfo& image) { return images_.get(image); });
    // Room for the leaves of a busy screen, so that steady frames allocate nothing.
    leaves_.reserve(4096);
    lastLeaves_.reserve(4096);
    changes_.reserve(4096);
    changed_.reserve(2 * 4096);
    solidLeaves_.reserve(512);
    inkChanges_.reserve(256);
    subtrees_.reserve(4096, 64);
    spareLayouts_.reserve(256);
    dirty_.reserve(64);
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

void SdlRenderer::setCanvas(SDL_Surface* canvas, SDL_Window* window) {
    canvas_ = canvas && canvas->format->format == SDL_PIXELFORMAT_ARGB8888 ? canvas : nullptr;
    if (canvas_ && window) presenter_.useCanvas(window, canvas_);
    mustDraw_ = true;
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
    bool onCanvas = canvas_ && w <= canvas_->w && h <= canvas_->h;
    direct_ = software_ && (onCanvas || (outW == w && outH == h));
    bool ready = direct_ ? SDL_SetRenderTarget(renderer_, nullptr) == 0
                         : ensureTarget(w, h) && SDL_SetRenderTarget(renderer_, target_) == 0;
    // A frame smaller than its canvas is confined to the canvas's top-left corner.
    SDL_Rect area{0, 0, w, h};
    if (ready && onCanvas) ready = SDL_RenderSetViewport(renderer_, &area) == 0;
    SDL_Surface* inPlace = onCanvas && direct_ ? canvas_ : nullptr;
    textPatch_.setSurface(inPlace);
    batch_.setCanvas(inPlace);
    if (!ready) {
        if (haveFrame_) log_.error(std::string("render: frame skipped: ") + SDL_GetError());
        haveFrame_ = false;
        return false;
    }
    frameW_ = w;
    frameH_ = h;
    scissor_ = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
}

void SdlRenderer::endFrame(const Stage& stage, bool whole) {
    batch_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    stats_.drawCalls = batch_.drawCalls();
    haveFrame_ = true;
    // A canvas in a window is shown by the presenter alone.
    if (canvas_ && direct_ && presenter_.applies() && quality_ == RenderQuality::High) {
        presenter_.presentSmooth(frameW_, frameH_, stage.pixelScale());
        return;
    }
    // A software window shows only what changed, by nearest pixels.
    if (presenter_.applies() && quality_ == RenderQuality::Low &&
        presenter_.present(direct_ ? nullptr : target_, frameW_, frameH_, stage.pixelScale(),
                           dirty_, whole)) {
        // Between frames the output is the window, whose size the next frame asks for.
        SDL_SetRenderTarget(renderer_, nullptr);
        return;
    }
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
}

void SdlRenderer::render(const Stage& stage) {
    ++frame_;
    scaledGlyphs_.setFrame(frame_);
    batch_.turned().setFrame(frame_);
    // What the game will draw later, a little a frame after the first (see DrawAhead.hpp).
    for (const DrawAhead::Text& t : stage.drawAhead().takeTexts())
        atlas_.prepare(t.size, t.outline, t.text);
    for (const ImageInfo* image : stage.drawAhead().takeImages()) images_.prepare(*image);
    if (frame_ > 1 && atlas_.preparePending(GlyphAtlas::PREPARED_PER_FRAME) == 0)
        images_.preparePending(1);
    if (!beginFrame(stage)) return;
    Rect vis = stage.visibleArea();
    // Target pixel (0, 0) is the visible area's top-left corner.
    Affine toTarget{1, 0, 0, 1, -vis.x, -vis.y};
    // First a walk that draws nothing: it finds the last opaque object hiding the whole
    // picture (a loading cover: nothing under it is drawn, decoded or laid out) and digests
    // the picture, so that an unchanged one is neither drawn nor presented again.
    scanning_ = true;
    leaf_ = 0;
    coverLeaf_ = 0;
    leaves_.clear();
    solidLeaves_.clear();
    subtrees_.clear();
    inkChanges_.clear();
    digest_ = 0xCBF29CE484222325ull;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    for (int v : {frameW_, frameH_, outW, outH, static_cast<int>(quality_), int{reference_}})
        mix(static_cast<uint64_t>(v));
    mix(stage.pixelScale());
    drawNode(stage, toTarget, Color{1, 1, 1, 1});
    scanning_ = false;
    digestWebViews();
    // The frame's own settings and every scissor are in digest_; the leaves compare one by one.
    bool whole = mustDraw_ || !haveFrame_ || digest_ != lastDigest_ || !findChanges();
    lastDigest_ = digest_;
    lastLeaves_.swap(leaves_);
    if (!whole && dirty_.empty()) {
        ++stats_.framesUnchanged;
        return;
    }
    mustDraw_ = false;
    batch_.resetDrawCalls();
    stats_.drawCalls = 0;
    stats_.objectsDrawn = 0;
    Rect frame{0, 0, static_cast<double>(frameW_), static_cast<double>(frameH_)};
    passBy_ = !whole;
    if (whole) {
        dirty_.clear();
        dirty_.push_back(frame);
    } else {
        ++stats_.framesPartial;
    }
    stats_.pixelsDrawn = 0;
    for (const Rect& area : dirty_) stats_.pixelsDrawn += static_cast<uint64_t>(area.w * area.h);
    // Only the regions that changed: each is cleared and drawn again, cut to its scissor.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const Rect& area : dirty_) {
        setScissor(area);
        region_ = area;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_FRect clear{static_cast<float>(area.x), static_cast<float>(area.y),
                        static_cast<float>(area.w), static_cast<float>(area.h)};
        // What lies under the last opaque image covering the region is not drawn, nor is the
        // region cleared for it.
        regionCover_ = coveringLeaf(area);
        if (!regionCover_) SDL_RenderFillRectF(renderer_, &clear);
        leaf_ = 0;
        subtree_ = 0;
        drawNode(stage, toTarget, Color{1, 1, 1, 1});
        regionCover_ = nullptr;
        batch_.flush();
    }
    setScissor(frame);
    batch_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Web views lie over the whole stage; a drawn frame puts them back over what changed.
    drawWebViews(vis);
    endFrame(stage, whole);
    if (frame_ % LAYOUT_KEEP_FRAMES == 0) {
        sweepLayouts();
        variants_.sweep(frame_, LAYOUT_KEEP_FRAMES);
        scaledGlyphs_.sweep(frame_, LAYOUT_KEEP_FRAMES);
        batch_.turned().sweep(frame_, LAYOUT_KEEP_FRAMES);
    }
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
            if (hidesPicture(obj, m, c)) coverLeaf_ = leaf_;
            digestLeaf(obj, m, c);
            return;
        }
        if (leaf_ < coverLeaf_) return;
        if (regionCover_) {
            if (&obj != regionCover_) return;
            regionCover_ = nullptr;
        }
    }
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
            if (scanning_)
                scanSubtree(static_cast<const Container&>(obj), m, c);
            else
                drawSubtree(static_cast<const Container&>(obj), m, c);
            return;
    }
}

void SdlRenderer::scanSubtree(const Container& c, const Affine& m, const Color& color) {
    size_t index = subtrees_.open();
    uint64_t first = leaf_;
    drawChildren(c, m, color);
    subtrees_.close(index, static_cast<uint32_t>(leaf_ - first));
}

// In a changed region, a subtree whose leaves all lie outside it is passed by, its leaves
// counted as walked; so is one a clip cuts away here though the scan went in. (A whole
// redraw walks all, and so stays the plain picture that regions are tested against.)
void SdlRenderer::drawSubtree(const Container& c, const Affine& m, const Color& color) {
    const SubtreeBounds::Subtree* s = subtrees_.at(subtree_);
    if (!s) {  // not met by the scan: cannot happen while the tree holds still
        drawChildren(c, m, color);
        return;
    }
    uint64_t leafEnd = leaf_ + s->leaves;
    size_t subtreeEnd = subtree_ + s->containers;
    if (!passBy_ || SubtreeBounds::reaches(*s, region_)) {
        ++subtree_;
        drawChildren(c, m, color);
    }
    leaf_ = leafEnd;
    subtree_ = subtreeEnd;
}

void SdlRenderer::drawChildren(const Container& c, const Affine& m, const Color& color) {
    if (c.kind() == DisplayObject::Kind::Stage) picture_ = scissor_;
    if (!c.clipRect()) {
        for (const DisplayPtr& child : c.children()) drawNode(*child, m, color);
        return;
    }
    Rect area = wholePixels(m.mapRect(*c.clipRect())).intersected(scissor_);
    if (area.empty()) return;
    Rect outer = scissor_;
    setScissor(area);
    if (c.kind() == DisplayObject::Kind::Stage) picture_ = area;
    for (const DisplayPtr& child : c.children()) drawNode(*child, m, color);
    setScissor(outer);
}

void SdlRenderer::mix(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mix(bits);
}

void SdlRenderer::digestLeaf(const DisplayObject& obj, const Affine& m, const Color& c) {
    uint64_t before = digest_;
    digest_ = 0xCBF29CE484222325ull;
    uint64_t shape = digestContent(obj, m, c);
    uint64_t own = digest_;
    digest_ = before;
    // Where the leaf may put pixels: its box (a text only where its glyphs are: a counter
    // right-aligned in a wide field changes its digits, not the field), a pixel more for
    // filtering, inside the scissor it is drawn in.
    Rect box = obj.contentRect();
    bool known = true;
    Rect ink;
    bool inkChanged = false;
    if (obj.kind() == DisplayObject::Kind::Text) {
        const auto& field = static_cast<const TextField&>(obj);
        auto it = layouts_.find(&field);
        bool blank = !field.style() || field.text().empty();
        if (it != layouts_.end()) {
            // Kept while shown, though a region's walk may pass it by; laid out even while
            // blank, so that its glyphs are always the last frame's.
            TextLayout& layout = it->second;
            layout.lastUsedFrame = frame_;
            inkChanged = layout.update(field, atlas_) && layout.changedInk(ink);
            box = blank ? Rect{} : layout.inkBounds();
        } else if (blank) {
            box = Rect{};  // draws nothing
        } else {
            known = false;  // never laid out: its ink is not known
        }
    }
    auto pixels = [&](const Rect& local) {
        if (local.empty()) return Rect{};  // nothing at all puts no pixels anywhere
        Rect r = m.mapRect(local);
        return wholePixels({r.x - 2, r.y - 2, r.w + 4, r.h + 4}).intersected(scissor_);
    };
    if (inkChanged) inkChanges_.push_back({leaves_.size(), pixels(ink)});
    Rect solid, core;
    solidParts(obj, m, c, solid, core);
    if (!core.empty()) solidLeaves_.push_back(leaves_.size());
    leaves_.push_back({&obj, own, known ? pixels(box) : Rect{0, 0, -1, -1}, solid, core, shape});
    subtrees_.addLeaf(leaves_.back().bounds);
}

// The pixels a leaf surely replaces outright: an opaque image drawn plainly at its own size,
// upright, inside the scissor (empty for any other leaf); and those whose colour it surely
// sets, its image's opaque core drawn so. SDL truncates the corner, so only whole pixels inside
// both truncations count.
void SdlRenderer::solidParts(const DisplayObject& obj, const Affine& m, const Color& c, Rect& solid,
                             Rect& core) const {
    solid = core = Rect{};
    if (obj.kind() != DisplayObject::Kind::Bitmap || c.r < 1 || c.g < 1 || c.b < 1 || c.a < 1 ||
        !upright(m) || m.a != 1 || m.d != 1)
        return;
    const auto& b = static_cast<const Bitmap&>(obj);
    if (!b.image()) return;
    SDL_Rect inner = images_.core(*b.image());
    if (inner.w <= 0 || inner.h <= 0) return;
    Rect local = b.contentRect();
    if (local.w != b.image()->width || local.h != b.image()->height) return;
    Point p = m.apply({local.x, local.y});
    auto x0 = static_cast<float>(p.x), y0 = static_cast<float>(p.y);
    double left = std::ceil(x0) + inner.x, top = std::ceil(y0) + inner.y;
    double right = std::floor(x0) + inner.x + inner.w, bottom = std::floor(y0) + inner.y + inner.h;
    if (right <= left || bottom <= top) return;
    core = Rect{left, top, right - left, bottom - top}.intersected(scissor_);
    if (images_.opaque(*b.image())) solid = core;
}

// The last leaf, at or after a full-picture cover, whose solid part holds all of the region
// (null: none).
const DisplayObject* SdlRenderer::coveringLeaf(const Rect& area) const {
    for (auto it = solidLeaves_.rbegin(); it != solidLeaves_.rend(); ++it) {
        if (*it + 1 < coverLeaf_) break;
        if (lastLeaves_[*it].solid.holds(area)) return lastLeaves_[*it].obj;
    }
    return nullptr;
}

namespace {

// What of `r` lies outside `hole`, which overlaps it: bands above and below, then its sides
// between them (empty ones where `hole` reaches an edge).
std::array<Rect, 4> piecesOutside(const Rect& r, const Rect& hole) {
    double top = std::max(r.y, hole.y), bottom = std::min(r.y + r.h, hole.y + hole.h);
    return {Rect{r.x, r.y, r.w, hole.y - r.y},
            Rect{r.x, hole.y + hole.h, r.w, r.y + r.h - (hole.y + hole.h)},
            Rect{r.x, top, hole.x - r.x, bottom - top},
            Rect{hole.x + hole.w, top, r.x + r.w - (hole.x + hole.w), bottom - top}};
}

}  // namespace

// Compares this frame's leaves with the last drawn frame's (LeafChanges.hpp); false when the
// whole picture must be drawn (a leaf of unknown extent changed, or most of the picture
// changed), else the changed regions are in dirty_.
bool SdlRenderer::findChanges() {
    dirty_.clear();
    if (!changes_.compare(lastLeaves_, leaves_, changed_)) return false;
    for (size_t i = 0; i < changed_.size(); ++i) {
        const LeafChanges::Change& c = changed_[i];
        const Rect* glyphs = changedGlyphs(c);
        if (!glyphs) {
            addShown(c, c.rect, solidLeaves_.size(), 0);
            continue;
        }
        if (!glyphs->empty()) addShown(c, *glyphs, solidLeaves_.size(), 0);
        // The text's other place (before or now) lies in its glyphs' too.
        while (i + 1 < changed_.size() && changed_[i + 1].before == c.before &&
               changed_[i + 1].now == c.now)
            ++i;
    }
    double area = 0;
    for (const Rect& d : dirty_) area += d.w * d.h;
    // Past most of the picture, one whole redraw is cheaper than many pieces.
    return area < 0.6 * frameW_ * frameH_;
}

// A text drawn as before but for some of its glyphs (a counter's last digits): where those
// differ (null: any other change).
const Rect* SdlRenderer::changedGlyphs(const LeafChanges::Change& c) const {
    if (!c.inPlace || c.before < 0 || c.now < 0) return nullptr;
    uint64_t shape = leaves_[static_cast<size_t>(c.now)].shape;
    if (shape == 0 || shape != lastLeaves_[static_cast<size_t>(c.before)].shape) return nullptr;
    for (const InkChange& ink : inkChanges_)
        if (ink.leaf == static_cast<size_t>(c.now)) return &ink.rect;
    return nullptr;
}

// Adds the part of a change that can show: none of it under the opaque core of a leaf that is
// the same in both frames and drawn above the changed leaf in each (a popup's panel over the
// animated factory). A change partly under such a core keeps the pieces outside it, looked at
// again under the leaves below it (`covers`: how many of solidLeaves_ are still to look at),
// a few cuts deep. Called before the lists swap: leaves_ is this frame's.
void SdlRenderer::addShown(const LeafChanges::Change& c, const Rect& r, size_t covers, int cuts) {
    constexpr int MAX_CUTS = 3;
    while (covers > 0) {
        size_t index = solidLeaves_[--covers];
        if (c.now >= 0 && static_cast<int32_t>(index) <= c.now) break;
        const LeafRecord& cover = leaves_[index];
        const Rect& s = cover.core;
        if (!s.intersects(r)) continue;
        int32_t before = changes_.beforeOf(index);
        if (before < 0 || (c.before >= 0 && before <= c.before) ||
            lastLeaves_[static_cast<size_t>(before)].digest != cover.digest)
            continue;
        if (s.holds(r)) return;
        if (cuts == MAX_CUTS) break;
        for (const Rect& piece : piecesOutside(r, s))
            if (!piece.empty()) addShown(c, piece, covers, cuts + 1);
        return;
    }
    addDirty(r);
}

// Regions that overlap, or touch with little to gain from keeping them apart, become one;
// where their union would draw much more than both (a wave across a bar), the new one keeps
// only its part outside the other. Pieces are cut at most a few times over (`cuts` so far);
// past that regions only join, which always ends.
void SdlRenderer::addDirty(Rect r, int cuts) {
    constexpr int MAX_CUTS = 3;
    bool split = cuts < MAX_CUTS;
    constexpr size_t MAX_REGIONS = 16;
    // Pixels a union may add before two regions are kept apart: about one tree walk's cost.
    constexpr double SMALL_WASTE = 8192;
    for (size_t i = 0; i < dirty_.size();) {
        const Rect d = dirty_[i];
        bool touch = r.x <= d.x + d.w && d.x <= r.x + r.w && r.y <= d.y + d.h && d.y <= r.y + r.h;
        if (!touch) {
            ++i;
            continue;
        }
        Rect u = r.united(d), o = r.intersected(d);
        double overlap = o.empty() ? 0 : o.w * o.h;
        double waste = u.w * u.h - (r.w * r.h + d.w * d.h - overlap);
        if (!split || waste <= SMALL_WASTE) {
            r = u;
            dirty_.erase(dirty_.begin() + static_cast<long>(i));
            i = 0;
            continue;
        }
        if (overlap > 0) {
            for (const Rect& piece : piecesOutside(r, d))
                if (!piece.empty()) addDirty(piece, cuts + 1);
            return;
        }
        ++i;  // beside it, kept apart
    }
    if (dirty_.size() < MAX_REGIONS) {
        dirty_.push_back(r);
        return;
    }
    // Too many pieces: this one joins the region it grows least, then that one merges on.
    size_t best = 0;
    double bestGrowth = 0;
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Rect u = dirty_[i].united(r);
        double growth = u.w * u.h - dirty_[i].w * dirty_[i].h;
        if (i == 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    Rect joined = dirty_[best].united(r);
    dirty_.erase(dirty_.begin() + static_cast<long>(best));
    addDirty(joined, MAX_CUTS);
}

// Returns, for a text, the digest of all but its text (0 for other leaves).
uint64_t SdlRenderer::digestContent(const DisplayObject& obj, const Affine& m, const Color& c) {
    mix(reinterpret_cast<uintptr_t>(&obj));
    mix(static_cast<uint64_t>(obj.kind()));
    for (double v :
         {m.a, m.b, m.c, m.d, m.tx, m.ty, double{c.r}, double{c.g}, double{c.b}, double{c.a}})
        mix(v);
    switch (obj.kind()) {
        case DisplayObject::Kind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(obj);
            mix(reinterpret_cast<uintptr_t>(b.image()));
            mix(uint64_t{b.smoothing});
            return 0;
        }
        case DisplayObject::Kind::Rect: {
            const auto& r = static_cast<const RectShape&>(obj);
            for (double v : {r.width, r.height, r.radius, double{r.fill.r}, double{r.fill.g},
                             double{r.fill.b}, double{r.fill.a}})
                mix(v);
            return 0;
        }
        case DisplayObject::Kind::Text: {
            const auto& t = static_cast<const TextField&>(obj);
            mix(reinterpret_cast<uintptr_t>(t.style()));
            mix(t.width);
            mix(t.height);
            mix(uint64_t{t.wordWrap} | uint64_t{t.centerVertically} << 1);
            uint64_t shape = digest_ | 1;
            mix(uint64_t{t.revision()});
            return shape;
        }
        default:
            return 0;
    }
}

// Whether the object is opaque, upright and covers all that the stage shows.
bool SdlRenderer::hidesPicture(const DisplayObject& obj, const Affine& m, const Color& c) const {
    if (c.a < 1 || !upright(m) || scissor_.x != picture_.x || scissor_.y != picture_.y ||
        scissor_.w != picture_.w || scissor_.h != picture_.h)
        return false;
    bool opaque = false;
    if (obj.kind() == DisplayObject::Kind::Rect) {
        const auto& r = static_cast<const RectShape&>(obj);
        opaque = r.radius <= 0 && r.fill.a * c.a >= 1;
    } else if (obj.kind() == DisplayObject::Kind::Bitmap) {
        const auto& b = static_cast<const Bitmap&>(obj);
        opaque = b.image() && images_.opaque(*b.image());
    }
    if (!opaque) return false;
    return m.mapRect(obj.contentRect()).holds(picture_);
}

void SdlRenderer::setScissor(const Rect& area) {
    scissor_ = area;
    if (scanning_) {
        for (double v : {area.x, area.y, area.w, area.h}) mix(v);
        return;
    }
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
    const ImageInfo& image = *bmp.image();
    SDL_Texture* tex = images_.get(image);
    if (!tex) return;
    SDL_ScaleMode filter = filterFor(bmp.smoothing);
    bool opaque = images_.opaque(image);
    UvRect uv{0, 0, 1, 1};
    bool stable = !reference_;  // the library's own texture
    if (software_ && !reference_ && upright(m)) {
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
    bool blend = reference_ || !opaque || blitClassOf(color) != BLIT_PLAIN;
    if (software_ && stable && blitClassOf(color) == BLIT_PLAIN && upright(m) &&
        (blend || textPatch_.inPlace()) && drawImageRun(tex, image, m, local, !blend))
        return;
    batch_.add(tex, filter, m, local, uv, color, false, blend, stable);
    ++stats_.objectsDrawn;
}

// On the software renderer: the image made ready for a blit of the draw's class at the
// pixels an upright draw covers (null: draw the image itself).
SDL_Texture* SdlRenderer::readyVariant(const Bitmap& bmp, const Affine& m, const Rect& local,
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
    SDL_Texture* tex = variants_.stretched(&bmp, image, w, h, blitClass, frame_, texW, texH);
    if (!tex) return nullptr;
    uv = {0, 0, static_cast<float>(w) / static_cast<float>(texW),
          static_cast<float>(h) / static_cast<float>(texH)};
    opaque = false;
    return tex;
}

// A translucent image at its own size, drawn plainly: blended here with SDL's plain blit
// arithmetic (SoftBlend.hpp) on the whole pixels SDL's blit would cover. False: not so drawn
// (nothing was).
bool SdlRenderer::drawImageRun(SDL_Texture* tex, const ImageInfo& image, const Affine& m,
                               const Rect& local, bool copy) {
    if (local.x != 0 || local.y != 0 || local.w != image.width || local.h != image.height)
        return false;
    return blendInPlace(tex, image.width, image.height, m, local, copy);
}

// Stretched art (ImageVariants) drawn plainly at the size it was stretched to, likewise.
bool SdlRenderer::drawStretchedRun(SDL_Texture* tex, const Affine& m, const Rect& local,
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
bool SdlRenderer::blendInPlace(SDL_Texture* tex, int w, int h, const Affine& m, const Rect& local,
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
    SDL_Rect frame{0, 0, frameW_, frameH_}, area;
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
    TextLayout& layout = layoutFor(field);
    layout.lastUsedFrame = frame_;
    layout.update(field, atlas_);
    // A text puts pixels only where its glyphs are (as its leaf says, see digestLeaf).
    if (layout.fill().empty() || !onScreen(m, layout.inkBounds())) return;
    const TextStyle& style = *field.style();
    SDL_Color outline = toSdl(style.outlineColor * color), fill = toSdl(style.color * color);
    ++stats_.objectsDrawn;
    if (software_ && !reference_ && upright(m) && m.a == 1 && m.d == 1 &&
        drawTextRun(layout, m, outline, fill))
        return;
    drawGlyphs(layout.outline(), m, outline);
    drawGlyphs(layout.fill(), m, fill);
}

// The glyphs of an upright text at its own size, outline then fill, blended in one read of the
// frame with SDL's blit arithmetic (SoftBlend.hpp) on the whole pixels SDL's blits would
// cover: the same pixels as one blit a glyph, without SDL's cost a blit. False: not so drawn
// (nothing was).
bool SdlRenderer::drawTextRun(const TextLayout& layout, const Affine& m, SDL_Color outline,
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
    SDL_Rect frame{0, 0, frameW_, frameH_}, area;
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
                   static_cast<size_t>(piece.src.y + y - piece.dst.y) * GlyphAtlas::PAGE_SIZE +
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

void SdlRenderer::drawGlyphs(const std::vector<PlacedGlyph>& glyphs, const Affine& m,
                             SDL_Color color) {
    constexpr float S = GlyphAtlas::PAGE_SIZE;
    // Upright glyphs are blits: each class of them draws from its own twin of the page.
    int blitClass = software_ && !reference_ && upright(m) ? blitClassOf(color) : BLIT_PLAIN;
    bool scaled = software_ && !reference_ && upright(m) && (m.a != 1 || m.d != 1);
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
bool SdlRenderer::drawScaledGlyph(const Glyph& glyph, const Affine& m, const Rect& local,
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
    bool regionOnly = scissor_.x == region_.x && scissor_.y == region_.y &&
                      scissor_.w == region_.w && scissor_.h == region_.h;
    bool inside = left >= std::ceil(scissor_.x) && top >= std::ceil(scissor_.y) &&
                  left + w <= std::floor(scissor_.x + scissor_.w) &&
                  top + h <= std::floor(scissor_.y + scissor_.h);
    // A blit that starts before the surface SDL draws into, or runs past it, SDL stretches
    // whole into a temporary and blits that cut: just what the stretched copy gives, whatever
    // the clip. (On a canvas the surface is the canvas, larger than the frame.)
    int surfaceW = direct_ && canvas_ ? canvas_->w : frameW_;
    int surfaceH = direct_ && canvas_ ? canvas_->h : frameH_;
    bool whole = left < 0 || top < 0 || left + w > surfaceW || top + h > surfaceH;
    if (!whole &&
        (x0 < 0 || y0 < 0 || left + w > frameW_ || top + h > frameH_ || (!regionOnly && !inside)))
        return false;
    SDL_Rect cell;
    SDL_Texture* t = scaledGlyphs_.get(glyph.page, src, w, h, blitClassOf(color), cell);
    if (!t) return false;
    constexpr float S = ScaledGlyphs::PAGE_SIZE;
    UvRect uv{cell.x / S, cell.y / S, (cell.x + cell.w) / S, (cell.y + cell.h) / S};
    batch_.add(t, SDL_ScaleModeLinear, Affine{},
               {x0, y0, static_cast<double>(w), static_cast<double>(h)}, uv, color);
    return true;
}

// A field's layout; a new field takes a layout dropped earlier, with its room, so that a
// pooled effect coming back after a while allocates nothing. (A layout keeps what it was made
// from and lays out again unless all of it is the same.)
TextLayout& SdlRenderer::layoutFor(const TextField& field) {
    bool reused = false;
    return entryFromSpares(layouts_, spareLayouts_, &field, reused);
}

void SdlRenderer::sweepLayouts() {
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (it->second.lastUsedFrame + LAYOUT_KEEP_FRAMES >= frame_) {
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

// A web view that repainted, moved or came and went makes the picture new.
void SdlRenderer::digestWebViews() {
    if (!webViews_) return;
    webViews_->forEachView([&](WebView& view) {
        mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&view)));
        std::optional<Rect> area = view.viewport();
        const WebPixels* px = view.pixels();
        mix(static_cast<uint64_t>(area.has_value()));
        if (area)
            for (double v : {area->x, area->y, area->w, area->h}) mix(v);
        mix(px ? px->version + 1 : 0);
    });
}

void SdlRenderer::drawWebViews(const Rect& visible) {
    if (!webViews_) return;
    // Views wholly outside what the window shows need not paint.
    webViews_->setVisibleArea(visible);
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
