#include "runtime/gfx/FramePatch.hpp"

#include <algorithm>

namespace rt {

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
    if (!upload_ || uploadW_ < area.w || uploadH_ < area.h) {
        if (upload_) SDL_DestroyTexture(upload_);
        uploadW_ = std::max({area.w, uploadW_, 64});
        uploadH_ = std::max({area.h, uploadH_, 64});
        upload_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, uploadW_, uploadH_);
        if (!upload_) {
            uploadW_ = uploadH_ = 0;
            return false;
        }
        SDL_SetTextureBlendMode(upload_, SDL_BLENDMODE_NONE);
    }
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
