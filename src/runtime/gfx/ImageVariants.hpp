#pragma once
// Images made ready for the software renderer's blitter. There a scaled, filtered and blended
// copy makes SDL stretch the image into two temporary surfaces on every draw (allocating each
// time), and a texture drawn first plainly, then tinted or faded, makes SDL rebuild (and
// allocate) its blit mapping (see BlitClass.hpp). So:
//   - each object drawn scaled gets a texture of its own holding its image stretched to the
//     pixels it covers, stretched again only when its image or size changes (a wobbling bar
//     every frame, a device strip when its picture changes), in place once the texture is large
//     enough. Objects are not made to share one: in the factory no two draw the same image at
//     the same size, and a row moving by part of a pixel changes its size by one, so a shared
//     texture would have to be left for a new one (allocating) where an own one is stretched
//     again in place;
//     An object stretched again often (a bar wobbling through the same few sizes at rest, a
//     device strip's animation cycling through a few pictures) keeps its last few sizes and
//     pictures, each in a texture of its own, so that the wobble is a lookup:
//     at most MAX_SIZES an object, and the textures beyond an object's first within
//     EXTRA_BYTES in all, the least recently drawn size giving way;
//   - an image drawn at its own size in a class other than plain gets one twin a class.
// The stretch is SDL's own linear one, the one it makes on the fly, so the pixels drawn stay
// the same; it is made in one scratch surface shared by all, not in a copy kept per object. What
// no object has drawn for a while is dropped by the sweep: the objects' textures (a few small
// ones kept aside for new objects), the decoded images they were stretched from and the scratch
// surface when it is large.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace rt {

class Log;
struct ImageInfo;

class ImageVariants {
public:
    // Sizes kept of an object stretched again at least WOBBLE_RESTRETCHES times between two
    // sweeps, and the pixels all objects' further sizes may hold.
    static constexpr size_t MAX_SIZES = 16;
    static constexpr uint32_t WOBBLE_RESTRETCHES = 8;
    static constexpr size_t EXTRA_BYTES = size_t{8} << 20;
    // Objects dropped by the sweep kept for new ones, and the largest texture one keeps.
    static constexpr size_t SPARE_OBJECTS = 32;
    static constexpr size_t SPARE_BYTES = size_t{64} << 10;
    // The largest scratch the sweep leaves.
    static constexpr size_t SCRATCH_KEPT_BYTES = size_t{1} << 20;

    ImageVariants(SDL_Renderer* renderer, Log& log, uint64_t& texturesCreated);
    ~ImageVariants();
    ImageVariants(const ImageVariants&) = delete;
    ImageVariants& operator=(const ImageVariants&) = delete;

    // Where the library's texture of an image is found: on the software renderer a streaming
    // one, whose own pixels are stretched from, so no decoded copy is made or kept for it.
    void setLibrary(std::function<SDL_Texture*(const ImageInfo&)> library) {
        library_ = std::move(library);
    }

    // The image's twin for draws of that class, made on first use; null when it cannot be.
    // `opaque` says whether it has no translucent pixel.
    SDL_Texture* twin(const ImageInfo& image, int blitClass, bool& opaque);
    // The texture of the object `owner`, holding `image` stretched to w x h in its top-left
    // corner (the texture is `texW` x `texH`); null when it cannot be made.
    SDL_Texture* stretched(const void* owner, const ImageInfo& image, int w, int h, int blitClass,
                           uint64_t frame, int& texW, int& texH);
    // Drops the textures of objects not drawn since `frame - keepFrames`, and the decoded
    // images no object has been stretched from since.
    void sweep(uint64_t frame, uint64_t keepFrames);

    size_t objectCount() const { return objects_.size(); }
    // The sizes kept of the object's image.
    size_t sizeCount(const void* owner) const;
    // The pixels held, in bytes: the objects' textures, the decoded images and the scratch.
    size_t bytesHeld() const;

private:
    struct Twin {
        int image;
        int blitClass;
        SDL_Texture* texture;
        bool opaque;
    };
    struct Stretch {
        SDL_Texture* texture = nullptr;
        int texW = 0, texH = 0;
        int image = -1, w = 0, h = 0, blitClass = -1;
        uint64_t lastFrame = 0;
        size_t bytes() const { return size_t(texW) * size_t(texH) * 4; }
    };
    // An object's first size, and the further ones it keeps while it wobbles.
    struct Object {
        Stretch first;
        std::vector<Stretch> more;
        uint32_t restretches = 0;  // since the last sweep
        uint64_t lastFrame = 0;
    };
    struct Source {
        int image;
        SDL_Surface* surface;
        uint64_t lastFrame;
        bool borrowed = false;  // a header over the library texture's pixels, kept
    };
    SDL_Surface* source(const ImageInfo& image, uint64_t frame);
    bool fill(Stretch& s, const ImageInfo& image, int w, int h, uint64_t frame);
    bool grow(Stretch& s, int w, int h);
    SDL_Surface* scratch(int w, int h, uint64_t frame);
    static void release(Stretch& s);
    Stretch& slotFor(Object& o);
    Object& objectFor(const void* owner);

    SDL_Surface* borrow(const ImageInfo& image);

    SDL_Renderer* renderer_;
    Log& log_;
    std::function<SDL_Texture*(const ImageInfo&)> library_;
    uint64_t& texturesCreated_;
    std::vector<Twin> twins_;
    std::vector<Source> sources_;
    std::unordered_map<const void*, Object> objects_;
    // Objects dropped by the sweep, kept (with a small texture) for the next new object: an
    // object shown now and then (a gear upright once a turn) comes back without allocating.
    std::vector<std::unordered_map<const void*, Object>::node_type> spare_;
    size_t extraBytes_ = 0;  // held by the objects' further sizes
    SDL_Surface* scratch_ = nullptr;
    uint64_t scratchFrame_ = 0;
};

// Whether every pixel of the surface (ARGB8888) is opaque.
bool surfaceOpaque(const SDL_Surface* surface);

}  // namespace rt
