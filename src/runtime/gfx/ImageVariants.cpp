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
    for (Stretch& s : stretches_) release(s);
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

// The decoded image, kept while objects are stretched from it.
SDL_Surface* ImageVariants::source(const ImageInfo& image, uint64_t frame) {
    for (Source& s : sources_) {
        if (s.image != image.id) continue;
        s.lastFrame = frame;
        return s.surface;
    }
    SDL_Surface* surface = decode(image);
    sources_.push_back({image.id, surface, frame});
    return surface;
}

void ImageVariants::release(Stretch& s) {
    SDL_FreeSurface(s.target);
    SDL_DestroyTexture(s.texture);
    s = Stretch{};
}

bool ImageVariants::grow(Stretch& s, int w, int h) {
    if (s.texture && s.texW >= w && s.texH >= h) return true;
    int tw = std::max(s.texW, w + SLACK), th = std::max(s.texH, h + SLACK);
    SDL_FreeSurface(s.target);
    SDL_DestroyTexture(s.texture);
    s.target = nullptr;
    s.texW = s.texH = 0;
    s.image = -1;
    s.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    if (!s.texture) return false;
    ++texturesCreated_;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0) return false;
    s.target =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    SDL_UnlockTexture(s.texture);
    if (!s.target) return false;
    s.texW = tw;
    s.texH = th;
    return true;
}

// Stretches the image into the slot's texture, growing it first when it is too small.
bool ImageVariants::fill(Stretch& s, const ImageInfo& image, int w, int h, uint64_t frame) {
    SDL_Surface* src = source(image, frame);
    if (!src || !grow(s, w, h)) return false;
    s.image = -1;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0) return false;
    bool ok = pitch == s.target->pitch;
    if (ok) {
        s.target->pixels = pixels;
        SDL_Rect area{0, 0, w, h};
        ok = SDL_SoftStretchLinear(src, nullptr, s.target, &area) == 0;
    }
    SDL_UnlockTexture(s.texture);
    if (!ok) return false;
    s.image = image.id;
    s.w = w;
    s.h = h;
    return true;
}

int ImageVariants::findStretch(int image, int w, int h, int blitClass) const {
    for (size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& s = stretches_[i];
        if (s.texture && s.image == image && s.w == w && s.h == h && s.blitClass == blitClass)
            return static_cast<int>(i);
    }
    return -1;
}

// A slot no object uses: the one just let go when nothing else uses it (a wobbling object
// stretches again in place), else an unused one large enough, else an empty or a new one.
int ImageVariants::freeStretch(int preferred, int w, int h) {
    if (preferred >= 0 && stretches_[preferred].users == 0) return preferred;
    int empty = -1;
    for (size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& s = stretches_[i];
        if (s.users != 0) continue;
        if (s.texture && s.texW >= w && s.texH >= h) return static_cast<int>(i);
        if (!s.texture && empty < 0) empty = static_cast<int>(i);
    }
    if (empty >= 0) return empty;
    stretches_.emplace_back();
    return static_cast<int>(stretches_.size() - 1);
}

SDL_Texture* ImageVariants::stretched(const void* owner, const ImageInfo& image, int w, int h,
                                      int blitClass, uint64_t frame, int& texW, int& texH) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || image.id < 0) return nullptr;
    Owner& o = owners_[owner];
    o.lastFrame = frame;
    int at = o.stretch;
    if (at < 0 || stretches_[at].image != image.id || stretches_[at].w != w ||
        stretches_[at].h != h || stretches_[at].blitClass != blitClass) {
        if (at >= 0) --stretches_[at].users;
        o.stretch = -1;
        int shared = findStretch(image.id, w, h, blitClass);
        if (shared < 0) {
            shared = freeStretch(at, w, h);
            Stretch& s = stretches_[shared];
            // Only the class differs: the pixels are right already.
            bool ready = s.texture && s.image == image.id && s.w == w && s.h == h;
            if (!ready && !fill(s, image, w, h, frame)) return nullptr;
            s.blitClass = blitClass;
        }
        at = shared;
        ++stretches_[at].users;
        o.stretch = at;
    }
    Stretch& s = stretches_[at];
    s.lastFrame = frame;
    texW = s.texW;
    texH = s.texH;
    return s.texture;
}

void ImageVariants::sweep(uint64_t frame, uint64_t keepFrames) {
    auto stale = [&](uint64_t lastFrame) { return lastFrame + keepFrames < frame; };
    std::erase_if(owners_, [&](const auto& entry) {
        if (!stale(entry.second.lastFrame)) return false;
        if (entry.second.stretch >= 0) --stretches_[entry.second.stretch].users;
        return true;
    });
    for (Stretch& s : stretches_) {
        if (s.users == 0 && s.texture && stale(s.lastFrame)) release(s);
    }
    std::erase_if(sources_, [&](const Source& s) {
        if (!stale(s.lastFrame)) return false;
        SDL_FreeSurface(s.surface);
        return true;
    });
}

size_t ImageVariants::stretchCount() const {
    size_t n = 0;
    for (const Stretch& s : stretches_) n += s.texture != nullptr;
    return n;
}

size_t ImageVariants::bytesHeld() const {
    size_t bytes = 0;
    for (const Stretch& s : stretches_) bytes += size_t(s.texW) * size_t(s.texH) * 4;
    for (const Source& s : sources_) {
        if (s.surface) bytes += size_t(s.surface->h) * size_t(s.surface->pitch);
    }
    return bytes;
}

}  // namespace rt
