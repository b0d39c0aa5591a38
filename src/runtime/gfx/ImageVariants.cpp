#include "runtime/gfx/ImageVariants.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/gfx/SpareNodes.hpp"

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
    : renderer_(renderer), log_(log), texturesCreated_(texturesCreated) {
    spare_.reserve(SPARE_OBJECTS);
}

ImageVariants::~ImageVariants() {
    for (Twin& t : twins_) SDL_DestroyTexture(t.texture);
    for (Source& s : sources_) SDL_FreeSurface(s.surface);
    for (auto& [owner, o] : objects_) {
        release(o.first);
        for (Stretch& s : o.more) release(s);
    }
    for (auto& node : spare_) release(node.mapped().first);
    SDL_FreeSurface(scratch_);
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
    SDL_Surface* surface = borrow(image);
    bool borrowed = surface != nullptr;
    if (!surface) surface = decode(image);
    sources_.push_back({image.id, surface, frame, borrowed});
    return surface;
}

// A header over the pixels of the library's texture of the image, when it is a streaming
// ARGB one (the software renderer's, whose lock hands out the pixels it holds); null else.
SDL_Surface* ImageVariants::borrow(const ImageInfo& image) {
    SDL_Texture* tex = library_ ? library_(image) : nullptr;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (!tex || SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING ||
        w != image.width || h != image.height)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(tex);
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
}

void ImageVariants::release(Stretch& s) {
    SDL_DestroyTexture(s.texture);
    s = Stretch{};
}

bool ImageVariants::grow(Stretch& s, int w, int h) {
    if (s.texture && s.texW >= w && s.texH >= h) return true;
    int tw = std::max(s.texW, w + SLACK), th = std::max(s.texH, h + SLACK);
    SDL_DestroyTexture(s.texture);
    s.texW = s.texH = 0;
    s.image = -1;
    s.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    if (!s.texture) return false;
    ++texturesCreated_;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    s.texW = tw;
    s.texH = th;
    return true;
}

// The one surface every stretch is made in before it is copied into its object's texture.
SDL_Surface* ImageVariants::scratch(int w, int h, uint64_t frame) {
    scratchFrame_ = frame;
    if (scratch_ && scratch_->w >= w && scratch_->h >= h) return scratch_;
    int sw = std::max(scratch_ ? scratch_->w : 0, w), sh = std::max(scratch_ ? scratch_->h : 0, h);
    SDL_FreeSurface(scratch_);
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    return scratch_;
}

// Stretches the image into the object's texture, growing it first when it is too small.
bool ImageVariants::fill(Stretch& s, const ImageInfo& image, int w, int h, uint64_t frame) {
    SDL_Surface* src = source(image, frame);
    if (!src || !grow(s, w, h)) return false;
    s.image = -1;
    SDL_Surface* dst = scratch(w, h, frame);
    SDL_Rect area{0, 0, w, h};
    if (!dst || SDL_SoftStretchLinear(src, nullptr, dst, &area) != 0 ||
        SDL_UpdateTexture(s.texture, &area, dst->pixels, dst->pitch) != 0)
        return false;
    s.image = image.id;
    s.w = w;
    s.h = h;
    return true;
}

// Where an object's new size goes: its first texture, unless it wobbles; then a texture of
// its own while the object and the budget have room, else its least recently drawn size.
ImageVariants::Stretch& ImageVariants::slotFor(Object& o) {
    if (o.restretches < WOBBLE_RESTRETCHES) return o.first;
    if (o.more.size() + 1 < MAX_SIZES && extraBytes_ + o.first.bytes() <= EXTRA_BYTES) {
        if (o.more.empty()) o.more.reserve(MAX_SIZES - 1);
        return o.more.emplace_back();
    }
    Stretch* oldest = &o.first;
    for (Stretch& s : o.more)
        if (s.lastFrame < oldest->lastFrame) oldest = &s;
    return *oldest;
}

// The object's entry; a new one takes a spare entry, with its texture, when there is one.
ImageVariants::Object& ImageVariants::objectFor(const void* owner) {
    bool reused = false;
    Object& o = entryFromSpares(objects_, spare_, owner, reused);
    if (reused) {
        o.first.image = -1;
        o.first.lastFrame = 0;
        o.restretches = 0;
    }
    return o;
}

SDL_Texture* ImageVariants::stretched(const void* owner, const ImageInfo& image, int w, int h,
                                      int blitClass, uint64_t frame, int& texW, int& texH) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || image.id < 0) return nullptr;
    Object& o = objectFor(owner);
    o.lastFrame = frame;
    auto same = [&](const Stretch& s) {
        return s.texture && s.image == image.id && s.w == w && s.h == h;
    };
    Stretch* s = same(o.first) ? &o.first : nullptr;
    for (size_t i = 0; !s && i < o.more.size(); ++i)
        if (same(o.more[i])) s = &o.more[i];
    if (!s) {
        // A new size, or a picture it showed before at this size (a device strip's animation
        // cycling through a few), counts as a wobble.
        if (o.first.texture) ++o.restretches;
        s = &slotFor(o);
        bool extra = s != &o.first;
        size_t before = s->bytes();
        bool ok = fill(*s, image, w, h, frame);
        if (extra) extraBytes_ = extraBytes_ - before + s->bytes();
        if (!ok) return nullptr;
    }
    s->lastFrame = frame;
    s->blitClass = blitClass;
    texW = s->texW;
    texH = s->texH;
    return s->texture;
}

size_t ImageVariants::sizeCount(const void* owner) const {
    auto it = objects_.find(owner);
    if (it == objects_.end()) return 0;
    return (it->second.first.texture ? 1 : 0) + it->second.more.size();
}

void ImageVariants::sweep(uint64_t frame, uint64_t keepFrames) {
    auto stale = [&](uint64_t lastFrame) { return lastFrame + keepFrames < frame; };
    for (auto it = objects_.begin(); it != objects_.end();) {
        Object& o = it->second;
        // Sizes not drawn lately go once the object has stopped wobbling (a wobble may leave a
        // size alone for longer); the object's buffer of sizes stays.
        bool wobbling = o.restretches >= WOBBLE_RESTRETCHES;
        std::erase_if(o.more, [&](Stretch& s) {
            if (!stale(o.lastFrame) && (wobbling || !stale(s.lastFrame))) return false;
            extraBytes_ -= s.bytes();
            release(s);
            return true;
        });
        o.restretches = 0;
        // A first size no longer drawn gives its place to one that is.
        if (!wobbling && stale(o.first.lastFrame) && !o.more.empty()) {
            release(o.first);
            o.first = o.more.back();
            o.more.pop_back();
            extraBytes_ -= o.first.bytes();
        }
        if (!stale(o.lastFrame)) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        if (spare_.size() < SPARE_OBJECTS) {
            if (o.first.bytes() > SPARE_BYTES) release(o.first);
            spare_.push_back(objects_.extract(it));
        } else {
            release(o.first);
            objects_.erase(it);
        }
        it = next;
    }
    // A small scratch stays: with sizes kept, stretches come seldom, and each would make it anew.
    if (scratch_ && stale(scratchFrame_) &&
        size_t(scratch_->h) * size_t(scratch_->pitch) > SCRATCH_KEPT_BYTES) {
        SDL_FreeSurface(scratch_);
        scratch_ = nullptr;
    }
    std::erase_if(sources_, [&](const Source& s) {
        if (s.borrowed || !stale(s.lastFrame)) return false;
        SDL_FreeSurface(s.surface);
        return true;
    });
}

size_t ImageVariants::bytesHeld() const {
    size_t bytes = 0;
    for (const auto& [owner, o] : objects_) {
        bytes += o.first.bytes();
        for (const Stretch& s : o.more) bytes += s.bytes();
    }
    for (const auto& node : spare_) bytes += node.mapped().first.bytes();
    if (scratch_) bytes += size_t(scratch_->h) * size_t(scratch_->pitch);
    for (const Source& s : sources_) {
        if (s.surface && !s.borrowed) bytes += size_t(s.surface->h) * size_t(s.surface->pitch);
    }
    return bytes;
}

}  // namespace rt
