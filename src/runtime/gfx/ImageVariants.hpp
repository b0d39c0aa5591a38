#pragma once
// Images made ready for the software renderer's blitter. There a scaled, filtered and blended
// copy makes SDL stretch the image into two temporary surfaces on every draw (allocating each
// time), and a texture drawn first plainly, then tinted or faded, makes SDL rebuild (and
// allocate) its blit mapping (see BlitClass.hpp). So:
//   - each object drawn scaled gets a texture of its own holding its image stretched to the
//     pixels it covers, stretched again only when its image, size or class changes (a wobbling
//     bar every frame, a device strip when its picture changes), in place once the texture is
//     large enough;
//   - an image drawn at its own size in a class other than plain gets one twin a class.
// The stretch is SDL's own linear one, the one it makes on the fly, so the pixels drawn stay
// the same. Textures of objects no longer drawn are dropped.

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
    // The texture of the object `owner`, holding `image` stretched to w x h in its top-left
    // corner (the texture is `texW` x `texH`); null when it cannot be made.
    SDL_Texture* stretched(const void* owner, const ImageInfo& image, int w, int h, int blitClass,
                           uint64_t frame, int& texW, int& texH);
    // Drops the textures of objects not drawn since `frame - keepFrames`.
    void sweep(uint64_t frame, uint64_t keepFrames);
    size_t objectCount() const { return objects_.size(); }

private:
    struct Twin {
        int image;
        int blitClass;
        SDL_Texture* texture;
        bool opaque;
    };
    struct Stretch {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;  // the texture's pixels, stretched into
        int texW = 0, texH = 0;
        int image = -1, w = 0, h = 0, blitClass = -1;
        uint64_t lastFrame = 0;
    };
    struct Source {
        int image;
        SDL_Surface* surface;
    };
    SDL_Surface* source(const ImageInfo& image);
    bool grow(Stretch& s, int w, int h);

    SDL_Renderer* renderer_;
    Log& log_;
    uint64_t& texturesCreated_;
    std::vector<Twin> twins_;
    std::vector<Source> sources_;
    std::unordered_map<const void*, Stretch> objects_;
};

// Whether every pixel of the surface (ARGB8888) is opaque.
bool surfaceOpaque(const SDL_Surface* surface);

}  // namespace rt
