#pragma once
// Glyphs of the atlas stretched to the size a scaled container draws them at, kept so that
// the software renderer blits them 1:1.
//
// SDL's software renderer blits a scaled, tinted glyph by stretching its cell into a
// temporary surface of the drawn size (SDL_SoftStretchLinear) and blitting that with the tint;
// the temporary surfaces cost two allocations a glyph a frame. Here the stretch is done once
// per cell and size, with the same function, into pages of our own: the blit that follows
// is the same, so the pixels are too. A page per blit class keeps each page's mapping steady
// (see BlitClass.hpp). The table of cells and the surfaces stretched from and into are made
// once, so stretching a new cell allocates nothing either.
//
// A page is four megabytes. Scaled text that shows for a while and goes (a fever's numbers
// zooming in) would keep its page for the run: the sweep drops a page no draw has used lately,
// and starts the others afresh, since cells cannot leave the table one by one (the cells still
// drawn are stretched again as they are asked for).

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace rt {

class GlyphAtlas;

class ScaledGlyphs {
public:
    static constexpr int PAGE_SIDE = 1024;
    // Stretched cells remembered; past three quarters of it, new ones are not made.
    static constexpr size_t TABLE_SIZE = 1u << 14;

    ScaledGlyphs(SDL_Renderer* renderer, GlyphAtlas& atlas, uint64_t& texturesCreated);
    ~ScaledGlyphs();
    ScaledGlyphs(const ScaledGlyphs&) = delete;
    ScaledGlyphs& operator=(const ScaledGlyphs&) = delete;

    // The texture and cell holding the atlas cell `src` of `page` stretched to w x h, for
    // draws of `blitClass`; null when it cannot be made (the page is full).
    SDL_Texture* get(int page, const SDL_Rect& src, int w, int h, int blitClass, SDL_Rect& cell);
    // The frame now, for the sweep's reckoning of the pages' last use.
    void setFrame(uint64_t frame) { frame_ = frame; }
    // Drops the pages not drawn from since `frame - keepFrames` (see above); whether any went.
    bool sweep(uint64_t frame, uint64_t keepFrames);
    // Pages holding a texture now.
    int pageCount() const;

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int shelfY = 0;
        int shelfH = 0;
        int x = 0;
        bool full = false;
        uint64_t lastUse = 0;
    };
    // A slot of the table (open addressing, made once): key 0 is an empty slot.
    struct Slot {
        uint64_t key = 0;
        SDL_Rect cell{};
    };
    bool place(Page& page, int w, int h, SDL_Rect& cell);
    Slot& slotFor(uint64_t key);
    bool stretch(int page, const SDL_Rect& src, int w, int h, SDL_Texture* to,
                 const SDL_Rect& cell);

    SDL_Renderer* renderer_;
    GlyphAtlas& atlas_;
    uint64_t& texturesCreated_;
    Page pages_[4];
    std::vector<Slot> table_;
    size_t used_ = 0;
    uint64_t frame_ = 0;
    // The atlas pages as surfaces over their pixels, and one surface stretched into, kept so
    // that a new cell allocates nothing.
    std::vector<SDL_Surface*> sources_;
    SDL_Surface* scratch_ = nullptr;
};

}  // namespace rt
