#pragma once
// The renderer of both backends, on an SDL_Renderer the backend owns.
//
// Each frame draws the stage's visible area (stage units; larger than the stage on windows
// of another shape) into a target of that size, one stage unit to one pixel, then copies the
// target once, scaled, onto the output so that it fills the window as the stage's scale says.
// A software renderer whose output already has the target's size (the offscreen backend)
// is drawn into directly.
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
// skipped, and so are objects wholly outside the clip of a container above them.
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
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/ImageTextures.hpp"
#include "runtime/gfx/QuadBatch.hpp"
#include "runtime/gfx/TextLayout.hpp"

namespace rt {

class Bitmap;
class Container;
class DisplayObject;
class ImageLibrary;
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
    // Whether the last frame was drawn straight into the output (no scaled copy).
    bool drewDirectly() const { return direct_; }

private:
    bool beginFrame(const Stage& stage);
    void endFrame(const Stage& stage);
    bool ensureTarget(int w, int h);
    void drawNode(const DisplayObject& obj, const Affine& parent, const Color& inherited);
    void drawChildren(const Container& c, const Affine& m, const Color& color);
    void setScissor(const Rect& area);
    bool onScreen(const Affine& m, const Rect& local) const;
    void drawBitmap(const Bitmap& bmp, const Affine& m, SDL_Color color);
    void drawRect(const RectShape& rect, const Affine& m, const Color& inherited);
    void drawText(const TextField& field, const Affine& m, const Color& color);
    void drawGlyphs(const std::vector<PlacedGlyph>& glyphs, const Affine& m, SDL_Color color);
    void sweepLayouts();
    void drawWebViews(const Rect& visible);
    void drawWebView(WebView& view, const Rect& visible);
    SDL_ScaleMode filterFor(bool smoothing) const;

    SDL_Renderer* renderer_;
    Log& log_;
    RenderStats stats_;
    RenderQuality quality_ = RenderQuality::Low;
    bool software_ = false;
    bool direct_ = false;
    bool haveFrame_ = false;
    int frameW_ = 0;
    int frameH_ = 0;
    // The scissor in target pixels: the whole frame unless a clipped container is drawn.
    Rect scissor_;
    uint64_t frame_ = 0;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0;
    int targetH_ = 0;
    SDL_Texture* shape_ = nullptr;
    QuadBatch batch_;
    ImageTextures images_;
    GlyphAtlas atlas_;
    std::unordered_map<const TextField*, TextLayout> layouts_;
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
