#pragma once
// Copies of images for the software renderer: already scaled to the size they are drawn at,
// and one per blit class (BlitClass.hpp). There a scaled, filtered and blended copy makes SDL
// stretch the image into temporary surfaces on every draw (allocating each time); a ready
// copy is a 1:1 blit. The stretch is SDL's own linear one, the one it makes on the fly, so the
// pixels drawn stay the same.
//
// A copy is made only for a size and class asked for on two frames in a row; art whose scale
// changes frame by frame (a bar that wobbles, a popup that opens) is stretched each frame
// into a scratch texture of its class instead, which is reused and allocates nothing once it
// is large enough. Copies not drawn for a while are dropped.

#include <SDL2/SDL.h>

#include <cstdint>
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

    // The image at w x h pixels for draws of one blit class; null while the request is new
    // (draw the image itself meanwhile) or when the copy cannot be made. `opaque` says whether
    // the copy has no translucent pixel.
    SDL_Texture* get(const ImageInfo& image, int w, int h, int blitClass, uint64_t frame,
                     bool& opaque);
    // The image stretched to w x h into the top-left corner of the scratch texture of that
    // class (whose size `texW` x `texH` says where the corner ends); null when it cannot be.
    SDL_Texture* stretched(const ImageInfo& image, int w, int h, int blitClass, int& texW,
                           int& texH);
    // Drops the copies not asked for since `frame - keepFrames`.
    void sweep(uint64_t frame, uint64_t keepFrames);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        int image;
        int w, h;
        int blitClass;
        SDL_Texture* texture;  // null for a request seen once, not yet made
        uint64_t lastFrame;
        bool opaque;
    };
    SDL_Texture* make(const ImageInfo& image, int w, int h, bool& opaque);
    SDL_Surface* source(const ImageInfo& image);
    struct Scratch {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        int w = 0, h = 0;
    };
    bool grow(Scratch& scratch, int w, int h);
    struct Source {
        int image;
        SDL_Surface* surface;
    };
    std::vector<Source> sources_;
    Scratch scratch_[4];

    SDL_Renderer* renderer_;
    Log& log_;
    uint64_t& texturesCreated_;
    std::vector<Entry> entries_;
};

// Whether every pixel of the surface (ARGB8888) is opaque.
bool surfaceOpaque(const SDL_Surface* surface);

}  // namespace rt
