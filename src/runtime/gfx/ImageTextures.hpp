#pragma once
// Textures of the image library's PNG files, created on first use and kept for the run. An
// image without a single translucent pixel is drawn without blending (a plain copy, far
// cheaper on a software renderer, with the same pixels). On the software renderer the textures
// are streaming ones, whose pixels the renderer reads to blend them itself.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Log;
struct ImageInfo;

class ImageTextures {
public:
    ImageTextures(SDL_Renderer* renderer, Log& log, uint64_t& texturesCreated);
    ~ImageTextures();
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;

    // The image's texture, loading it on first use; null when its file cannot be read
    // (logged once per image, and not retried every frame).
    SDL_Texture* get(const ImageInfo& image);
    // Queues the image to be loaded ahead of need; preparePending loads queued ones.
    void prepare(const ImageInfo& image) { pending_.push_back(&image); }
    // Loads up to `count` queued images not loaded yet; how many still wait.
    size_t preparePending(size_t count);
    // Whether the image's texture has no translucent pixel (false until it is loaded).
    bool opaque(const ImageInfo& image) const;
    // The largest rectangle of the image's pixels that are all opaque (OpaqueCore.hpp; empty
    // until it is loaded).
    SDL_Rect core(const ImageInfo& image) const;

private:
    struct Slot {
        const ImageInfo* info = nullptr;
        std::string file;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        SDL_Rect core{0, 0, 0, 0};
    };
    void load(Slot& slot, const ImageInfo& image);

    SDL_Renderer* renderer_;
    bool streaming_ = false;  // textures the software renderer reads back
    Log& log_;
    uint64_t& texturesCreated_;
    std::vector<Slot> slots_;  // by ImageInfo::id
    std::vector<const ImageInfo*> pending_;
    size_t nextPending_ = 0;
};

}  // namespace rt
