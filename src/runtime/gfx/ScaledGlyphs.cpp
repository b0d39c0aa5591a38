#include "runtime/gfx/ScaledGlyphs.hpp"

#include "runtime/gfx/GlyphAtlas.hpp"

namespace rt {

namespace {

// A cell of the atlas is known by its page and top-left corner.
uint64_t keyOf(int page, const SDL_Rect& src, int w, int h, int blitClass) {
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
}

bool ScaledGlyphs::place(Page& page, int w, int h, SDL_Rect& cell) {
    if (page.x + w > PAGE_SIZE) {
        page.shelfY += page.shelfH;
        page.shelfH = 0;
        page.x = 0;
    }
    if (page.shelfY + h > PAGE_SIZE) {
        page.full = true;
        return false;
    }
    cell = {page.x, page.shelfY, w, h};
    page.x += w;
    if (h > page.shelfH) page.shelfH = h;
    return true;
}

SDL_Texture* ScaledGlyphs::get(int page, const SDL_Rect& src, int w, int h, int blitClass,
                               SDL_Rect& cell) {
    if (w <= 0 || h <= 0 || w > PAGE_SIZE || h > PAGE_SIZE || w >= 1 << 16 || page > 15 ||
        blitClass < 0 || blitClass > 3)
        return nullptr;
    Page& p = pages_[blitClass];
    uint64_t key = keyOf(page, src, w, h, blitClass);
    if (auto it = cells_.find(key); it != cells_.end()) {
        cell = it->second;
        return p.texture;
    }
    if (p.full) return nullptr;
    if (!p.texture) {
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      PAGE_SIZE, PAGE_SIZE);
        if (!p.texture) {
            p.full = true;
            return nullptr;
        }
        ++texturesCreated_;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    }
    if (!place(p, w, h, cell)) return nullptr;
    const uint32_t* pixels = atlas_.pagePixels(page);
    if (!pixels) return nullptr;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), GlyphAtlas::PAGE_SIZE, GlyphAtlas::PAGE_SIZE, 32,
        GlyphAtlas::PAGE_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = from && to && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0 &&
              SDL_UpdateTexture(p.texture, &cell, to->pixels, to->pitch) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    if (!ok) return nullptr;
    cells_.emplace(key, cell);
    return p.texture;
}

}  // namespace rt
