/*
 * Reads a rectangle of the render target into memory and draws it back after changes. read() must
 * succeed before write(), which reuses its area, pixels and texture. With surface_ set, nothing is
 * copied either way.
 */
#include "runtime/gfx/FramePatch.hpp"

#include <algorithm>

namespace rt {

bool growScratch(SDL_Renderer* renderer, int access, SDL_Texture*& tex, int& texW, int& texH, int w,
                 int h) {
    if (tex && texW >= w && texH >= h) return true;
    if (tex) SDL_DestroyTexture(tex);
    // Neither side shrinks, so alternating shapes settle on one texture: 100x50 makes 100x64, then
    // 50x100 makes 100x100. The old contents are lost.
    texW = std::max({w, texW, 64});
    texH = std::max({h, texH, 64});
    tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, texW, texH);
    if (!tex) {
        // Zeroed so that the sizes match the null texture and the next call starts afresh.
        texW = texH = 0;
        return false;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    return true;
}

FramePatch::FramePatch(SDL_Renderer* renderer) : renderer_(renderer) {}

FramePatch::~FramePatch() {
    if (upload_) SDL_DestroyTexture(upload_);
}

bool FramePatch::read(const SDL_Rect& area) {
    area_ = area;
    if (area.w <= 0 || area.h <= 0) return false;
    if (surface_) return SDL_RenderFlush(renderer_) == 0;  // what SDL was asked to draw lies below
    size_t n = static_cast<size_t>(area.w) * static_cast<size_t>(area.h);
    if (pixels_.size() < n) pixels_.resize(n);
    if (!growScratch(renderer_, SDL_TEXTUREACCESS_STREAMING, upload_, uploadW_, uploadH_, area.w,
                     area.h))
        return false;
    return SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels_.data(),
                                area.w * 4) == 0;
}

bool FramePatch::write() {
    if (surface_) return true;
    SDL_Rect part{0, 0, area_.w, area_.h};
    return SDL_UpdateTexture(upload_, &part, pixels_.data(), area_.w * 4) == 0 &&
           SDL_RenderCopy(renderer_, upload_, &part, &area_) == 0;
}

}  // namespace rt
