#pragma once
// Glyphs of the game's font, rendered on first use into a few large atlas textures.
//
// Each glyph (per font size, outline width and character) is rendered once with SDL2_ttf in
// white, trimmed to its visible pixels and copied into a free cell of an atlas page (shelf
// packing). Drawing tints it with the vertex colour, so any colour costs nothing extra and a
// label that changes every frame creates no texture once its characters are cached.
//
// Numbers read as one word: the ten digits share one advance (the widest of them), and the
// ASCII separators "," and "." advance by their own ink and a thin margin instead of the
// font's half-width cell.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rt {

class Log;

struct Glyph {
    int page = -1;    // atlas page, -1 for a glyph with no pixels (a space)
    SDL_Rect src{};   // cell in the page
    int offsetX = 0;  // cell's top-left relative to the pen position and the line top
    int offsetY = 0;
    float advance = 0;  // pen movement of the fill glyph
};

// How a character moves the pen, known without rendering it.
struct GlyphMetrics {
    float advance = 0;
    int shift = 0;  // pixels the ink lies right of where the font puts it
};

class GlyphAtlas {
public:
    // Pixels a side (not PAGE_SIZE: some C libraries' <limits.h> define that macro).
    static constexpr int PAGE_SIDE = 1024;
    static constexpr int MAX_PAGES = 8;
    // Queued glyphs a renderer prepares a frame: a few milliseconds' work at most.
    static constexpr size_t PREPARED_PER_FRAME = 16;

    // `texturesCreated` is bumped for every atlas page.
    GlyphAtlas(SDL_Renderer* renderer, Log& log, std::string fontFile, uint64_t& texturesCreated);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Null when the font cannot be opened (logged once) or the atlas is full.
    const Glyph* glyph(int size, int outline, char32_t ch);
    // Null when the font cannot be opened or has no such character.
    const GlyphMetrics* metrics(int size, char32_t ch);
    // Queues the glyphs of `text` at that size, filled and (outline > 0) outlined, that are
    // not rendered yet; preparePending renders them.
    void prepare(int size, int outline, std::string_view text);
    // Renders up to `count` queued glyphs; how many still wait.
    size_t preparePending(size_t count);
    size_t pendingCount() const { return pending_.size() - nextPending_; }

    // Height of a line of the fill font at that size (ascent + descent), 0 without a font.
    int lineHeight(int size);
    // From a line's top to its baseline, 0 without a font.
    int ascent(int size);

    SDL_Texture* page(int index) const { return pages_[static_cast<size_t>(index)].texture; }
    // A twin of the page for draws of one modulation class (see BlitClass.hpp), made on first
    // use and kept in step with the page; the page itself for the plain class or when the twin
    // cannot be made.
    SDL_Texture* page(int index, int blitClass);
    // What a page holds (ARGB8888, PAGE_SIDE a row); null for no such page.
    const uint32_t* pagePixels(int index) const {
        return index >= 0 && static_cast<size_t>(index) < pages_.size()
                   ? pages_[static_cast<size_t>(index)].pixels.get()
                   : nullptr;
    }
    size_t pageCount() const { return pages_.size(); }
    size_t glyphCount() const { return glyphs_.size(); }
    bool fontMissing() const { return fontFailed_; }

private:
    struct Shelf {
        int y;
        int height;
        int x;
    };
    struct Page {
        SDL_Texture* texture;
        std::vector<Shelf> shelves;
        int nextY;
        // What the page holds, for twins made later, and the twins by class (null: none yet).
        // Zeroed by calloc: only the memory that glyphs land on is ever touched.
        struct FreePixels {
            void operator()(uint32_t* p) const { std::free(p); }
        };
        using Pixels = std::unique_ptr<uint32_t[], FreePixels>;
        Pixels pixels;
        SDL_Texture* twins[4] = {};
    };
    void upload(Page& page, const SDL_Rect& cell, const uint8_t* pixels, int pitch);

    TTF_Font* font(int size, int outline);
    GlyphMetrics measure(TTF_Font* fill, int size, char32_t ch);
    const Glyph* render(uint64_t key, int size, int outline, char32_t ch);
    bool allocate(int w, int h, int& page, SDL_Rect& cell);
    bool placeIn(Page& page, int w, int h, SDL_Rect& cell);
    bool addPage();

    SDL_Renderer* renderer_;
    Log& log_;
    std::string fontFile_;
    uint64_t& texturesCreated_;
    bool fontFailed_ = false;
    bool fullLogged_ = false;
    std::unordered_map<uint32_t, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, GlyphMetrics> metrics_;
    std::vector<Page> pages_;
    // Glyphs queued by prepare, by key, and the next to render.
    std::vector<uint64_t> pending_;
    std::unordered_set<uint64_t> queued_;
    size_t nextPending_ = 0;
};

}  // namespace rt
