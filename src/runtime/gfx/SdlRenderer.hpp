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
// Web views are drawn above the whole tree, each at its viewport; a view's texture is
// uploaded again only when its page's pixels changed. Only the stage's shown overlay (a system
// alert) lies above them: while there is one, frames are drawn whole and it comes last, over
// the whole visible area.
//
// The jobs are parts of their own, and RenderParts.hpp says how they meet: this class drives
// the frame and walks the tree; DamageScan finds what changed, Painter draws, WebViewLayer
// lays the web views over.

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "runtime/Geometry.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/TextMetrics.hpp"
#include "runtime/gfx/DamageScan.hpp"
#include "runtime/gfx/Painter.hpp"
#include "runtime/gfx/RegionPresenter.hpp"
#include "runtime/gfx/RenderParts.hpp"
#include "runtime/gfx/TextLayout.hpp"
#include "runtime/gfx/WebViewLayer.hpp"

namespace rt {

class Container;
class DisplayObject;
class ImageLibrary;
class Log;
class WebViews;

class SdlRenderer : public Renderer, public TextMetrics {
public:
    // The font the game's text is drawn in, where its Debian package puts it.
    static const char* defaultFontFile();
    // The smallest window that keeps every glyph: low quality shows the frame by nearest
    // pixels, and below 0.75 window pixels a stage unit the thinnest strokes of 16-unit text
    // (「」, a unit and a half wide) can fall between them. A window is not made smaller.
    static constexpr int MIN_WINDOW_WIDTH = 480;
    static constexpr int MIN_WINDOW_HEIGHT = 720;

    SdlRenderer(SDL_Renderer* renderer, Log& log, std::string fontFile = defaultFontFile());
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(const Stage& stage) override;
    void invalidate() override { mustDraw_ = true; }
    bool screenshot(const std::string& pngPath) override;
    void setQuality(RenderQuality quality) override;
    const RenderStats& stats() const override { return stats_; }
    // Sizes the field's text as it would be drawn, from the glyphs' metrics alone, in a layout
    // of its own (the drawn one is kept), kept so that measuring again allocates nothing.
    Extent measure(const TextField& field) override;

    // Creates the textures of every image of the library now instead of on first draw.
    void preload(const ImageLibrary& images) { painter_.preload(images); }
    // Benchmarks: copies of the SDL calls of the frames rendered while set (null stops).
    void setCallRecorder(std::vector<DrawCall>* out) { painter_.batch().setRecorder(out); }
    // The web views drawn over the stage (null: none).
    void setWebViews(WebViews* views) { webLayer_.setViews(views); }
    // Uploads of web view pixels since start.
    uint64_t webUploads() const { return webLayer_.uploads(); }
    // The surface `renderer` was made on (SDL_CreateSoftwareRenderer): frames are drawn into
    // its top-left corner while they fit, and blended in place. With a window, the changed
    // regions are copied from it to the window.
    void setCanvas(SDL_Surface* canvas, SDL_Window* window = nullptr);
    // The window's pixels go through `output` rather than SDL's window surface.
    void setWindowOutput(WindowOutput* output) { presenter_.setOutput(output); }
    // Whether the last frame was drawn straight into the output (no scaled copy).
    bool drewDirectly() const { return f_.direct; }
    // For a backend that shows the canvas itself: frames drawn since start, and the last drawn
    // frame's size and the regions of it drawn again (frame pixels).
    uint64_t framesDrawn() const { return framesDrawn_; }
    int frameWidth() const { return f_.frameW; }
    int frameHeight() const { return f_.frameH; }
    const std::vector<Rect>& lastRegions() const { return scan_.dirty(); }
    // Reference drawing: every shortcut of the software path off (images scaled, tinted and
    // blended as they are drawn), for comparing its pixels with the fast path's.
    void setReference(bool on) { f_.reference = on; }

private:
    bool beginFrame(const Stage& stage);
    void endFrame(const Stage& stage, bool whole);
    bool ensureTarget(int w, int h);
    // The walk over the tree, as the scan (nothing drawn) or in a changed region.
    void drawNode(const DisplayObject& obj, const Affine& parent, const Color& inherited);
    void drawChildren(const Container& c, const Affine& m, const Color& color);
    void drawChild(const DisplayObject& child, const Affine& m, const Color& color);
    void drawOverlay(const Affine& toTarget, const Rect& frame);
    void scanSubtree(const Container& c, const Affine& m, const Color& color);
    void drawSubtree(const Container& c, const Affine& m, const Color& color);
    void setScissor(const Rect& area);

    SDL_Renderer* renderer_;
    Log& log_;
    RenderStats stats_;
    FrameState f_;
    Painter painter_;
    TextLayout measured_;
    DamageScan scan_;
    WebViewLayer webLayer_;
    RegionPresenter presenter_;
    bool haveFrame_ = false;
    uint64_t framesDrawn_ = 0;
    bool scanning_ = false;
    bool mustDraw_ = true;
    // The walk's place: the next leaf and container, whether a region's walk passes by what
    // lies outside it, and the leaf that covers the region being drawn.
    uint64_t leaf_ = 0;
    size_t subtree_ = 0;
    bool passBy_ = false;
    const DisplayObject* regionCover_ = nullptr;
    // The overlay, passed by in the tree's pass and drawn after the web views from where the
    // pass met it.
    const DisplayObject* overlay_ = nullptr;
    uint64_t overlayLeaf_ = 0;
    size_t overlaySubtree_ = 0;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0;
    int targetH_ = 0;
};

}  // namespace rt
