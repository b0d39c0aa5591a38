#pragma once
// The renderer's painting (see RenderParts.hpp): bitmaps, rounded rectangles and text turned
// into textured quads, batched by texture and filter (QuadBatch.hpp). On the software renderer
// it takes the shortcuts that keep SDL's pixels: opaque images copied without blending, scaled
// art stretched once (ImageVariants.hpp), tinted twins of images and glyph pages, translucent
// images and upright text blended in place in one read of the frame (SoftBlend.hpp), art that
// wobbles drawn turned from smoothed copies (TurnedImages.hpp).
// It owns the textures of images, glyphs and text layouts; the driver owns the frame.
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/gfx/FramePatch.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/ImageTextures.hpp"
#include "runtime/gfx/ImageVariants.hpp"
#include "runtime/gfx/QuadBatch.hpp"
#include "runtime/gfx/RenderParts.hpp"
#include "runtime/gfx/ScaledGlyphs.hpp"
#include "runtime/gfx/SoftBlend.hpp"
#include "runtime/gfx/TextLayout.hpp"
#include "runtime/gfx/TurnedImages.hpp"

namespace rt {

class Bitmap;
class ImageLibrary;
struct ImageInfo;
class Log;
class RectShape;
class Stage;
class TextField;

class Painter {
public:
    Painter(SDL_Renderer* renderer, Log& log, std::string fontFile, const FrameState& frame,
            RenderStats& stats);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // What the game will draw later, a little a frame after the first (see DrawAhead.hpp).
    void prepareAhead(const Stage& stage);
    // Creates the textures of every image of the library now instead of on first draw.
    void preload(const ImageLibrary& images);
    // The frame's pixels when they are in memory (null: behind the renderer).
    void setSurface(SDL_Surface* inPlace);

    void drawBitmap(const Bitmap& bmp, const Affine& m, SDL_Color color);
    void drawRect(const RectShape& rect, const Affine& m, const Color& inherited);
    void drawText(const TextField& field, const Affine& m, const Color& color);

    // The scissor for what follows (null: the whole frame).
    void clip(const SDL_Rect* rect) { batch_.clip(rect); }
    void flush() { batch_.flush(); }
    QuadBatch& batch() { return batch_; }
    // Layouts and stretched art not drawn for a while are dropped.
    void sweep();

    // What the scan asks of a leaf: a text field's layout (null: never laid out), the atlas
    // that lays it out, an image's opaque core.
    TextLayout* findLayout(const TextField& field);
    GlyphAtlas& atlas() { return atlas_; }
    const ImageTextures& images() const { return images_; }

    static SDL_Color toSdl(const Color& c) {
        auto byte = [](float v) {
            return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }

private:
    bool onScreen(const Affine& m, const Rect& local) const {
        return m.mapRect(local).intersects(f_.scissor);
    }
    SDL_Texture* readyVariant(const Bitmap& bmp, const Affine& m, const Rect& local,
                              SDL_ScaleMode filter, SDL_Color color, bool& opaque, UvRect& uv);
    void drawGlyphs(const std::vector<PlacedGlyph>& glyphs, const Affine& m, SDL_Color color);
    bool drawTextRun(const TextLayout& layout, const Affine& m, SDL_Color outline, SDL_Color fill);
    bool drawImageRun(SDL_Texture* tex, const ImageInfo& image, const Affine& m, const Rect& local,
                      bool copy);
    bool drawStretchedRun(SDL_Texture* tex, const Affine& m, const Rect& local, const UvRect& uv,
                          bool copy);
    bool blendInPlace(SDL_Texture* tex, int w, int h, const Affine& m, const Rect& local,
                      bool copy);
    bool drawSmoothTurn(SDL_Texture* tex, const Affine& m, const Rect& local, SDL_Color color);
    bool drawScaledGlyph(const Glyph& glyph, const Affine& m, const Rect& local, SDL_Color color);
    TextLayout& layoutFor(const TextField& field);
    void sweepLayouts();

    SDL_Renderer* renderer_;
    Log& log_;
    const FrameState& f_;
    RenderStats& stats_;
    SDL_Texture* shape_ = nullptr;
    QuadBatch batch_;
    ImageTextures images_;
    ImageVariants variants_;
    GlyphAtlas atlas_;
    ScaledGlyphs scaledGlyphs_;
    TurnedImages turnedImages_;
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
};

}  // namespace rt
