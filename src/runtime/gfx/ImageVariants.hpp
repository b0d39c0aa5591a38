#pragma once
// Images made ready for the software renderer's blitter. There a scaled, filtered and blended
// copy makes SDL stretch the image into two temporary surfaces on every draw (allocating each
// time), and a texture drawn first plainly, then tinted or faded, makes SDL rebuild (and
// allocate) its blit mapping (see BlitClass.hpp). So:
//   - an image drawn scaled is stretched once into a texture holding it at the pixels it
//     covers; every object drawing that image at that size in that class shares the one
//     texture. An object whose size or picture changes (a wobbling bar every frame, a device
//     strip when its picture changes) takes another shared texture, or, when nothing else uses
//     its old one, has that one stretched again in place (once it is large enough);
//   - an image drawn at its own size in a class other than plain gets one twin a class.
// The stretch is SDL's own linear one, the one it makes on the fly, so the pixels drawn stay
// the same; it is written straight into the texture's pixels, with no second copy kept. What
// no object has drawn for a while is dropped by the sweep: the stretched textures and the
// decoded images they were stretched from.

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rt {

class Log;
struct ImageInfo;

class ImageVariants {
public:
    ImageVariants(SDL_Renderer* renderer, Log& log, uint64_t& texturesCreated);
    ~ImageVariants();
    ImageVariants(const ImageVariants&) = delete;
    ImageVariants& operator=(const ImageVariants&) = delete;

    // The image's twin for draws of that class, made on first use; null when it cannot be.
    // `opaque` says whether it has no translucent pixel.
    SDL_Texture* twin(const ImageInfo& image, int blitClass, bool& opaque);
    // The texture the object `owner` draws from, holding `image` stretched to w x h in its
    // top-left corner (the texture is `texW` x `texH`); null when it cannot be made.
    SDL_Texture* stretched(const void* owner, const ImageInfo& image, int w, int h, int blitClass,
                           uint64_t frame, int& texW, int& texH);
    // Forgets the objects not drawn since `frame - keepFrames`, and drops the stretched textures
    // and decoded images none of the others has used since.
    void sweep(uint64_t frame, uint64_t keepFrames);

    size_t objectCount() const { return owners_.size(); }
    // Stretched textures held, and their pixels and the decoded images' in bytes.
    size_t stretchCount() const;
    size_t bytesHeld() const;

private:
    struct Twin {
        int image;
        int blitClass;
        SDL_Texture* texture;
        bool opaque;
    };
    // One image stretched to one size, drawn in one class, by `users` objects.
    struct Stretch {
        SDL_Texture* texture = nullptr;
        // A header over the texture's own pixels, pointed at them while locked.
        SDL_Surface* target = nullptr;
        int texW = 0, texH = 0;
        int image = -1, w = 0, h = 0, blitClass = -1;
        int users = 0;
        uint64_t lastFrame = 0;
    };
    struct Owner {
        int stretch = -1;  // index into stretches_
        uint64_t lastFrame = 0;
    };
    struct Source {
        int image;
        SDL_Surface* surface;
        uint64_t lastFrame;
    };
    SDL_Surface* source(const ImageInfo& image, uint64_t frame);
    int findStretch(int image, int w, int h, int blitClass) const;
    int freeStretch(int preferred, int w, int h);
    bool fill(Stretch& s, const ImageInfo& image, int w, int h, uint64_t frame);
    bool grow(Stretch& s, int w, int h);
    static void release(Stretch& s);

    SDL_Renderer* renderer_;
    Log& log_;
    uint64_t& texturesCreated_;
    std::vector<Twin> twins_;
    std::vector<Source> sources_;
    // Slots are reused, never erased, so that the owners' indices hold.
    std::vector<Stretch> stretches_;
    std::unordered_map<const void*, Owner> owners_;
};

// Whether every pixel of the surface (ARGB8888) is opaque.
bool surfaceOpaque(const SDL_Surface* surface);

}  // namespace rt
