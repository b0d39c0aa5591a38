/*
 * Serves atlas glyph cells stretched to a requested size out of texture pages, one page per blit
 * class. A request is packed into a 64-bit key and looked up in a hash table; a miss takes room on
 * the page's shelves, stretches the cell through a scratch surface and uploads it, and only then
 * is the slot filled. The table and shelves must be reset together, which the sweep does, so a
 * cell handed out earlier is void once a sweep returns true.
 */
#include "runtime/gfx/ScaledGlyphs.hpp"

#include <algorithm>

#include "runtime/gfx/GlyphAtlas.hpp"

namespace rt {

namespace {

// A cell of the atlas is known by its page and top-left corner.
uint64_t keyOf(int page, const SDL_Rect& src, int w, int h, int blitClass) {
    // Page takes bits 0-3, class 4-5, x from 8, y from 20, w from 32 and h from 48: page 1 with
    // class 2 gives a low byte of 0x21. Since w and h are at least 1, no key equals 0, the mark of
    // an empty slot.
    return static_cast<uint64_t>(page) | static_cast<uint64_t>(blitClass) << 4 |
           static_cast<uint64_t>(src.x) << 8 | static_cast<uint64_t>(src.y) << 20 |
           static_cast<uint64_t>(w) << 32 | static_cast<uint64_t>(h) << 48;
}

}  // namespace

ScaledGlyphs::ScaledGlyphs(SDL_Renderer* renderer, GlyphAtlas& atlas, uint64_t& texturesCreated)
    : renderer_(renderer), atlas_(atlas), texturesCreated_(texturesCreated) {}

ScaledGlyphs::~ScaledGlyphs() {
    for (Page& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    // These surfaces only wrap the atlas's pixels, so freeing them leaves the pixels alone.
    for (SDL_Surface* s : sources_) SDL_FreeSurface(s);
    SDL_FreeSurface(scratch_);
}

bool ScaledGlyphs::place(Page& page, int w, int h, SDL_Rect& cell) {
    // With x at 1000, a cell 30 wide would end at 1030, past 1024, so it opens a new shelf below
    // the tallest cell of this one.
    if (page.x + w > PAGE_SIDE) {
        page.shelfY += page.shelfH;
        page.shelfH = 0;
        page.x = 0;
    }
    if (page.shelfY + h > PAGE_SIDE) {
        // One cell that finds no room closes the page to all new ones, even smaller, until a
        // sweep; cells already stored are still served.
        page.full = true;
        return false;
    }
    cell = {page.x, page.shelfY, w, h};
    page.x += w;
    if (h > page.shelfH) page.shelfH = h;
    return true;
}

ScaledGlyphs::Slot& ScaledGlyphs::slotFor(uint64_t key) {
    if (table_.empty()) table_.resize(TABLE_SIZE);
    // The shift leaves the product's top 14 bits, just the range of 16384 slots. Probing ends
    // because get() stops filling at 12288, so an empty slot remains.
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 50) & (TABLE_SIZE - 1);
    while (table_[i].key != 0 && table_[i].key != key) i = (i + 1) & (TABLE_SIZE - 1);
    return table_[i];
}

// With SDL's own linear stretch, the one its blit would make on the fly.
bool ScaledGlyphs::stretch(int page, const SDL_Rect& src, int w, int h, SDL_Texture* to,
                           const SDL_Rect& cell) {
    const uint32_t* pixels = atlas_.pagePixels(page);
    if (!pixels) return false;
    auto index = static_cast<size_t>(page);
    if (sources_.size() <= index) sources_.resize(index + 1, nullptr);
    SDL_Surface*& from = sources_[index];
    if (!from)
        from = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(pixels), GlyphAtlas::PAGE_SIDE, GlyphAtlas::PAGE_SIDE, 32,
            GlyphAtlas::PAGE_SIDE * 4, SDL_PIXELFORMAT_ARGB8888);
    // Grows in either direction but never shrinks, so sizes already met need no new surface.
    if (!scratch_ || scratch_->w < w || scratch_->h < h) {
        int sw = std::max(w, scratch_ ? scratch_->w : 64),
            sh = std::max(h, scratch_ ? scratch_->h : 64);
        SDL_FreeSurface(scratch_);
        scratch_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    if (!from || !scratch_) return false;
    SDL_Rect area{0, 0, w, h};
    return SDL_SoftStretchLinear(from, &src, scratch_, &area) == 0 &&
           SDL_UpdateTexture(to, &cell, scratch_->pixels, scratch_->pitch) == 0;
}

SDL_Texture* ScaledGlyphs::get(int page, const SDL_Rect& src, int w, int h, int blitClass,
                               SDL_Rect& cell) {
    if (w <= 0 || h <= 0 || w > PAGE_SIDE || h > PAGE_SIDE || w >= 1 << 16 || page > 15 ||
        page < 0 || blitClass < 0 || blitClass > 3)
        return nullptr;
    Page& p = pages_[blitClass];
    uint64_t key = keyOf(page, src, w, h, blitClass);
    Slot& slot = slotFor(key);
    // Counts as use even when no cell results.
    p.lastUse = frame_;
    if (slot.key == key) {
        cell = slot.cell;
        return p.texture;
    }
    if (p.full || used_ >= TABLE_SIZE / 4 * 3) return nullptr;
    if (!p.texture) {
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      PAGE_SIDE, PAGE_SIDE);
        if (!p.texture) {
            // Keeps a failed creation from being tried again for every glyph.
            p.full = true;
            return nullptr;
        }
        ++texturesCreated_;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    }
    if (!place(p, w, h, cell) || !stretch(page, src, w, h, p.texture, cell)) return nullptr;
    slot = {key, cell};
    ++used_;
    return p.texture;
}

bool ScaledGlyphs::sweep(uint64_t frame, uint64_t keepFrames) {
    bool stale = false;
    // With keepFrames 240 at frame 480, a page last used at 239 is stale and one used at 240
    // stays.
    for (const Page& p : pages_) stale = stale || (p.texture && p.lastUse + keepFrames < frame);
    if (!stale) return false;
    for (Page& p : pages_) {
        if (p.texture && p.lastUse + keepFrames < frame) {
            SDL_DestroyTexture(p.texture);
            p.texture = nullptr;
        }
        p.shelfY = p.shelfH = p.x = 0;
        p.full = false;
    }
    // Pages that keep their texture are also refilled from the top, so old keys would point at
    // overwritten pixels.
    std::fill(table_.begin(), table_.end(), Slot{});
    used_ = 0;
    return true;
}

int ScaledGlyphs::pageCount() const {
    return static_cast<int>(std::count_if(std::begin(pages_), std::end(pages_),
                                          [](const Page& p) { return p.texture != nullptr; }));
}

}  // namespace rt
