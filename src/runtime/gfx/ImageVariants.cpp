#include "runtime/gfx/ImageVariants.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"

namespace rt {

namespace {

// Images larger than this are not copied: such a copy would cost more memory than it saves.
constexpr int MAX_SIDE = 2048;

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
    for (Entry& e : entries_) SDL_DestroyTexture(e.texture);
    for (Source& s : sources_) SDL_FreeSurface(s.surface);
    for (Scratch& s : scratch_) {
        SDL_DestroyTexture(s.texture);
        SDL_FreeSurface(s.surface);
    }
}

namespace {
SDL_Surface* decode(const ImageInfo& image) {
    SDL_Surface* loaded = IMG_Load(image.file.c_str());
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    return argb;
}
}  // namespace

// The decoded image, kept once it has been stretched frame by frame.
SDL_Surface* ImageVariants::source(const ImageInfo& image) {
    for (Source& s : sources_)
        if (s.image == image.id) return s.surface;
    SDL_Surface* surface = decode(image);
    if (surface) sources_.push_back({image.id, surface});
    return surface;
}

bool ImageVariants::grow(Scratch& s, int w, int h) {
    if (s.texture && s.w >= w && s.h >= h) return true;
    int nw = std::max(s.w, w), nh = std::max(s.h, h);
    SDL_DestroyTexture(s.texture);
    SDL_FreeSurface(s.surface);
    s = {};
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
    s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  nw, nh);
    if (!s.surface || !s.texture) return false;
    ++texturesCreated_;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    s.w = nw;
    s.h = nh;
    return true;
}

SDL_Texture* ImageVariants::stretched(const ImageInfo& image, int w, int h, int blitClass,
                                      int& texW, int& texH) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || image.id < 0) return nullptr;
    Scratch& s = scratch_[std::clamp(blitClass, 0, 3)];
    SDL_Surface* src = source(image);
    if (!src || !grow(s, w, h)) return nullptr;
    SDL_Rect area{0, 0, w, h};
    if (SDL_SoftStretchLinear(src, nullptr, s.surface, &area) != 0) return nullptr;
    // SDL lets every queued draw of the texture run before it changes.
    if (SDL_UpdateTexture(s.texture, &area, s.surface->pixels, s.surface->pitch) != 0) return nullptr;
    texW = s.w;
    texH = s.h;
    return s.texture;
}

SDL_Texture* ImageVariants::get(const ImageInfo& image, int w, int h, int blitClass, uint64_t frame,
                                bool& opaque) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || image.id < 0) return nullptr;
    for (Entry& e : entries_) {
        if (e.image != image.id || e.w != w || e.h != h || e.blitClass != blitClass) continue;
        if (!e.texture && e.lastFrame + 1 == frame) e.texture = make(image, w, h, e.opaque);
        e.lastFrame = frame;
        opaque = e.opaque;
        return e.texture;
    }
    entries_.push_back({image.id, w, h, blitClass, nullptr, frame, false});
    return nullptr;
}

SDL_Texture* ImageVariants::make(const ImageInfo& image, int w, int h, bool& opaque) {
    SDL_Surface* loaded = IMG_Load(image.file.c_str());
    SDL_Surface* src =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    SDL_Surface* scaled = src;
    if (src && (src->w != w || src->h != h)) {
        scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (scaled && SDL_SoftStretchLinear(src, nullptr, scaled, nullptr) != 0) {
            SDL_FreeSurface(scaled);
            scaled = nullptr;
        }
    }
    SDL_Surface* out = scaled;
    SDL_Texture* texture = out ? SDL_CreateTextureFromSurface(renderer_, out) : nullptr;
    if (texture) {
        ++texturesCreated_;
        opaque = surfaceOpaque(out);
    } else {
        log_.warn("images: cannot prepare \"" + image.name + "\" at " + std::to_string(w) + "x" +
                  std::to_string(h) + ": " + SDL_GetError());
    }
    if (scaled != src) SDL_FreeSurface(scaled);
    SDL_FreeSurface(src);
    return texture;
}

void ImageVariants::sweep(uint64_t frame, uint64_t keepFrames) {
    std::erase_if(entries_, [&](Entry& e) {
        if (e.lastFrame + keepFrames >= frame) return false;
        SDL_DestroyTexture(e.texture);
        return true;
    });
}

}  // namespace rt
