#include "runtime/gfx/ImageVariants.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"

namespace rt {

namespace {

// Larger art is drawn the plain way: such a texture would cost more memory than it saves.
constexpr int MAX_SIDE = 2048;
// Room a stretch texture is made with beyond its first size, so that a size wobbling by a
// pixel or so is stretched in place.
constexpr int SLACK = 4;

SDL_Surface* decode(const ImageInfo& image) {
    SDL_Surface* loaded = IMG_Load(image.file.c_str());
    SDL_Surface* argb =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    return argb;
}

}  // namespace

bool surfaceOpaque(const SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

ImageVariants::ImageVariants(SDL_Renderer* renderer, Log& log, uint64_t& texturesCreated)
    : renderer_(renderer), log_(log), texturesCreated_(texturesCreated) {}

ImageVariants::~ImageVariants() {
    for (Twin& t : twins_) SDL_DestroyTexture(t.texture);
    for (Source& s : sources_) SDL_FreeSurface(s.surface);
    for (auto& [owner, s] : objects_) {
        SDL_DestroyTexture(s.texture);
        SDL_FreeSurface(s.surface);
    }
}

SDL_Texture* ImageVariants::twin(const ImageInfo& image, int blitClass, bool& opaque) {
    for (const Twin& t : twins_) {
        if (t.image != image.id || t.blitClass != blitClass) continue;
        opaque = t.opaque;
        return t.texture;
    }
    SDL_Surface* src =
        image.width <= MAX_SIDE && image.height <= MAX_SIDE ? decode(image) : nullptr;
    SDL_Texture* texture = src ? SDL_CreateTextureFromSurface(renderer_, src) : nullptr;
    bool srcOpaque = surfaceOpaque(src);
    SDL_FreeSurface(src);
    if (texture) {
        ++texturesCreated_;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        log_.warn("images: cannot prepare \"" + image.name + "\": " + SDL_GetError());
    }
    // Remembered even when it failed, so that it is not tried every frame.
    twins_.push_back({image.id, blitClass, texture, srcOpaque});
    opaque = srcOpaque;
    return texture;
}

// The decoded image, kept once an object has been drawn stretched from it.
SDL_Surface* ImageVariants::source(const ImageInfo& image) {
    for (Source& s : sources_)
        if (s.image == image.id) return s.surface;
    SDL_Surface* surface = decode(image);
    sources_.push_back({image.id, surface});
    return surface;
}

bool ImageVariants::grow(Stretch& s, int w, int h) {
    if (s.texture && s.texW >= w && s.texH >= h) return true;
    int tw = std::max(s.texW, w + SLACK), th = std::max(s.texH, h + SLACK);
    SDL_DestroyTexture(s.texture);
    SDL_FreeSurface(s.surface);
    s.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
    s.texW = s.texH = 0;
    s.image = -1;
    if (!s.texture || !s.surface) return false;
    ++texturesCreated_;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    s.texW = tw;
    s.texH = th;
    return true;
}

SDL_Texture* ImageVariants::stretched(const void* owner, const ImageInfo& image, int w, int h,
                                      int blitClass, uint64_t frame, int& texW, int& texH) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || image.id < 0) return nullptr;
    Stretch& s = objects_[owner];
    s.lastFrame = frame;
    bool same = s.texture && s.image == image.id && s.w == w && s.h == h;
    if (!same) {
        SDL_Surface* src = source(image);
        if (!src || !grow(s, w, h)) return nullptr;
        SDL_Rect area{0, 0, w, h};
        if (SDL_SoftStretchLinear(src, nullptr, s.surface, &area) != 0 ||
            SDL_UpdateTexture(s.texture, &area, s.surface->pixels, s.surface->pitch) != 0)
            return nullptr;
        s.image = image.id;
        s.w = w;
        s.h = h;
    }
    s.blitClass = blitClass;
    texW = s.texW;
    texH = s.texH;
    return s.texture;
}

void ImageVariants::sweep(uint64_t frame, uint64_t keepFrames) {
    for (auto it = objects_.begin(); it != objects_.end();) {
        Stretch& s = it->second;
        if (s.lastFrame + keepFrames >= frame) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(s.texture);
        SDL_FreeSurface(s.surface);
        it = objects_.erase(it);
    }
}

}  // namespace rt
