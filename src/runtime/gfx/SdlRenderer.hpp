#pragma once
// The renderer of both backends, on an SDL_Renderer the backend owns.
//
// Each frame first walks the tree without drawing, to find what changed since the last drawn
// frame: only the regions of the leaves that changed (their old and new places) are cleared
// and drawn again, each cut to its scissor, and a frame where nothing changed is neither drawn
// nor presented. Each frame draws the stage's visible area (stage units; larger than the stage on
// windows of another shape) into a target of that size, one stage unit to one pixel, then copies
// the target once, scaled, onto the output so that it fills the window as the stage's scale says.
// A software renderer whose output already has the target's size (the offscreen backend)
// is drawn into directly. A software renderer on a window copies and shows only the changed
// regions (RegionPresenter.hpp).
//
// Quality:
//   Low   the final scaled copy uses nearest pixels; bitmaps are filtered as their
//         `smoothing` says; text and rectangles are filtered.
//   High  bilinear filtering everywhere, whatever `smoothing` says.
//
// Blending is straight (not premultiplied) alpha, as the PNG files store it. Objects are
// drawn as textured quads (colour multiplier x alpha as the vertex colour); consecutive quads
// of one texture and filter go out as one SDL_RenderGeometry call. Invisible objects and
// their subtrees, fully transparent ones, and objects wholly outside the visible area are
// skipped, and so are objects wholly outside the clip of a container above them and objects
// under an opaque one that hides all the stage shows (a loading cover).
//
// A container's clip rectangle becomes a scissor (SDL_RenderSetClipRect) on the pixels of
// the target while its children are drawn, cut by the scissor of any clipped container above
// it; its edges are rounded to whole target pixels. RenderStats::drawCalls counts those batches (on
// a software renderer a batch may go out as several blits, see QuadBatch.hpp), not the final copy.
//
// Web views are drawn last, above the whole tree, each at its viewport; a view's texture is
// uploaded again only when its page's pixels changed.

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Geometry.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/gfx/BlitClass.hpp"
#include "runtime/gfx/FramePatch.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/ImageTextures.hpp"
#include "runtime/gfx/ImageVariants.hpp"
#include "runtime/gfx/LeafChanges.hpp"
#include "runtime/gfx/QuadBatch.hpp"
#include "runtime/gfx/RegionPresenter.hpp"
#include "runtime/gfx/ScaledGlyphs.hpp"
#include "runtime/gfx/SoftBlend.hpp"
#include "runtime/gfx/SubtreeBounds.hpp"
#include "runtime/gfx/TextLayout.hpp"

namespace rt {

class Bitmap;
class Container;
class DisplayObject;
class ImageLibrary;
struct ImageInfo;
class Log;
class RectShape;
class TextField;
class WebView;
class WebViews;

class SdlRenderer : public Renderer {
public:
    // The font the game's text is drawn in, where its Debian package puts it.
    static const char* defaultFontFile();

    SdlRenderer(SDL_Renderer* renderer, Log& log, std::string fontFile = defaultFontFile());
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(const Stage& stage) override;
    void invalidate() override { mustDraw_ = true; }
    bool screenshot(const std::string& pngPath) override;
    void setQuality(RenderQuality quality) override;
    const RenderStats& stats() const override { return stats_; }

    // Creates the textures of every image of the library now instead of on first draw.
    void preload(const ImageLibrary& images);
    // Benchmarks: copies of the SDL calls of the frames rendered while set (null stops).
    void setCallRecorder(std::vector<DrawCall>* out) { batch_.setRecorder(out); }
    // The web views drawn over the stage (null: none).
    void setWebViews(WebViews* views) { webViews_ = views; }
    // Uploads of web view pixels since start.
    uint64_t webUploads() const { return webUploads_; }
    // The surface `renderer` was made on (SDL_CreateSoftwareRenderer): frames are drawn into
    // its top-left corner while they fit, and blended in place. With a window, the changed
    // regions are copied from it to the window.
    void setCanvas(SDL_Surface* canvas, SDL_Window* window = nullptr);
    // The window's pixels go through `output` rather than SDL's window surface.
    void setWindowOutput(WindowOutput* output) { presenter_.setOutput(output); }
    // Whether the last frame was drawn straight into the output (no scaled copy).
    bool drewDirectly() const { return direct_; }
    // Reference drawing: every shortcut of the software path off (images scaled, tinted and
    // blended as they are drawn), for comparing its pixels with the fast path's.
    void setReference(bool on) { reference_ = on; }

private:
    bool beginFrame(const Stage& stage);
    void endFrame(const Stage& stage, bool whole);
    bool ensureTarget(int w, int h);
    void drawNode(const DisplayObject& obj, const Affine& parent, const Color& inherited);
    void drawChildren(const Container& c, const Affine& m, const Color& color);
    void scanSubtree(const Container& c, const Affine& m, const Color& color);
    void drawSubtree(const Container& c, const Affine& m, const Color& color);
    void setScissor(const Rect& area);
    bool hidesPicture(const DisplayObject& obj, const Affine& m, const Color& c) const;
    void digestLeaf(const DisplayObject& obj, const Affine& m, const Color& c);
    uint64_t digestContent(const DisplayObject& obj, const Affine& m, const Color& c);
    const Rect* changedGlyphs(const LeafChanges::Change& c) const;
    bool findChanges();
    void addShown(const LeafChanges::Change& c, const Rect& r, size_t covers, int cuts);
    void solidParts(const DisplayObject& obj, const Affine& m, const Color& c, Rect& solid,
                    Rect& core) const;
    const DisplayObject* coveringLeaf(const Rect& area) const;
    void addDirty(Rect r, int cuts = 0);
    void mix(uint64_t v) { digest_ = (digest_ ^ v) * 0x100000001B3ull + (digest_ >> 29); }
    void mix(double v);
    bool onScreen(const Affine& m, const Rect& local) const;
    void drawBitmap(const Bitmap& bmp, const Affine& m, SDL_Color color);
    SDL_Texture* readyVariant(const Bitmap& bmp, const Affine& m, const Rect& local,
                              SDL_ScaleMode filter, SDL_Color color, bool& opaque, UvRect& uv);
    void drawRect(const RectShape& rect, const Affine& m, const Color& inherited);
    void drawText(const TextField& field, const Affine& m, const Color& color);
    void drawGlyphs(const std::vector<PlacedGlyph>& glyphs, const Affine& m, SDL_Color color);
    bool drawTextRun(const TextLayout& layout, const Affine& m, SDL_Color outline, SDL_Color fill);
    bool drawImageRun(SDL_Texture* tex, const ImageInfo& image, const Affine& m, const Rect& local,
                      bool copy);
    bool drawStretchedRun(SDL_Texture* tex, const Affine& m, const Rect& local, const UvRect& uv,
                          bool copy);
    bool blendInPlace(SDL_Texture* tex, int w, int h, const Affine& m, const Rect& local,
                      bool copy);
    bool drawScaledGlyph(const Glyph& glyph, const Affine& m, const Rect& local, SDL_Color color);
    void sweepLayouts();
    TextLayout& layoutFor(const TextField& field);
    void digestWebViews();
    void drawWebViews(const Rect& visible);
    void drawWebView(WebView& view, const Rect& visible);
    SDL_ScaleMode filterFor(bool smoothing) const;

    SDL_Renderer* renderer_;
    Log& log_;
    RenderStats stats_;
    RenderQuality quality_ = RenderQuality::Low;
    bool software_ = false;
    bool direct_ = false;
    SDL_Surface* canvas_ = nullptr;
    bool reference_ = false;
    bool haveFrame_ = false;
    int frameW_ = 0;
    int frameH_ = 0;
    // The scissor in target pixels: the whole frame unless a clipped container is drawn.
    Rect scissor_;
    // The changed region being drawn again.
    Rect region_;
    // What the stage shows (the frame cut by the stage's clip), and the drawing-order number
    // of the last leaf that hides all of it (0: none) with the one being drawn.
    Rect picture_;
    bool scanning_ = false;
    // A digest of the frame's settings and every scissor the scan met, and the last drawn
    // frame's.
    uint64_t digest_ = 0;
    uint64_t lastDigest_ = 0;
    bool mustDraw_ = true;
    // Each leaf of the scan, this frame's and the last drawn one's, what differs between them
    // and the regions drawn again.
    std::vector<LeafRecord> leaves_;
    std::vector<LeafRecord> lastLeaves_;
    LeafChanges changes_;
    std::vector<LeafChanges::Change> changed_;
    // This frame's texts laid out again, by leaf index: the target pixels where their glyphs
    // differ from the last frame's.
    struct InkChange {
        size_t leaf;
        Rect rect;
    };
    std::vector<InkChange> inkChanges_;
    // This frame's leaves with an opaque core, by index, and the one the region being drawn
    // starts at.
    std::vector<size_t> solidLeaves_;
    const DisplayObject* regionCover_ = nullptr;
    std::vector<Rect> dirty_;
    // Where each container's leaves lie, and the next container of the drawing walk.
    SubtreeBounds subtrees_;
    size_t subtree_ = 0;
    bool passBy_ = false;
    uint64_t leaf_ = 0;
    uint64_t coverLeaf_ = 0;
    uint64_t frame_ = 0;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0;
    int targetH_ = 0;
    SDL_Texture* shape_ = nullptr;
    QuadBatch batch_;
    ImageTextures images_;
    ImageVariants variants_;
    GlyphAtlas atlas_;
    ScaledGlyphs scaledGlyphs_;
    RegionPresenter presenter_;
    // Upright text at its own size on the software renderer: its glyphs blended in one patch.
    struct RunPiece {
        SDL_Rect dst;
        SDL_Rect src;
        int page;
        bool fill;
    };
    std::vector<RunPiece> runPieces_;
    WhiteBlend outlineBlend_, fillBlend_;
    FramePatch textPatch_;
    std::unordered_map<const TextField*, TextLayout> layouts_;
    std::vector<std::unordered_map<const TextField*, TextLayout>::node_type> spareLayouts_;
    struct WebTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t version = 0;
        uint64_t frame = 0;
    };
    WebViews* webViews_ = nullptr;
    std::unordered_map<const WebView*, WebTexture> webTextures_;
    uint64_t webUploads_ = 0;
};

}  // namespace rt
