/*
 * Loads image files into textures held in slots indexed by image id, and records with each which
 * part is opaque. get does the loading, directly or for images queued through preparePending,
 * while opaque and core only report on what is loaded. A slot answers for the ImageInfo object
 * last passed to get, compared by address, so those objects must stay alive and in place while
 * they are in use or queued.
 */
#include "runtime/gfx/ImageTextures.hpp"

#include <SDL2/SDL_image.h>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/gfx/ImageVariants.hpp"
#include "runtime/gfx/OpaqueCore.hpp"
#include "runtime/gfx/SoftwareRenderer.hpp"

namespace rt {

ImageTextures::ImageTextures(SDL_Renderer* renderer, Log& log, uint64_t& texturesCreated)
    : renderer_(renderer), log_(log), texturesCreated_(texturesCreated) {
    streaming_ = isSoftwareRenderer(renderer);
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        log_.error(std::string("images: SDL_image cannot read PNG: ") + IMG_GetError());
}

ImageTextures::~ImageTextures() {
    for (Slot& s : slots_) SDL_DestroyTexture(s.texture);
}

SDL_Texture* ImageTextures::get(const ImageInfo& image) {
    if (image.id < 0) return nullptr;
    size_t id = static_cast<size_t>(image.id);
    // Resizing may move the slots, so the reference is taken only afterwards.
    if (id >= slots_.size()) slots_.resize(id + 1);
    Slot& slot = slots_[id];
    // Also the way out for an image that failed to load: its info is set with a null texture, so
    // the file is not tried again.
    if (slot.info == &image) return slot.texture;
    // Another library's image under the same id: reuse the texture only for the same file.
    if (slot.info == nullptr || slot.file != image.file) load(slot, image);
    slot.info = &image;
    return slot.texture;
}

size_t ImageTextures::preparePending(size_t count) {
    while (count > 0 && nextPending_ < pending_.size()) {
        const ImageInfo& image = *pending_[nextPending_++];
        auto id = static_cast<size_t>(image.id);
        bool loaded = image.id >= 0 && id < slots_.size() && slots_[id].info == &image;
        // Images loaded meanwhile do not use up the count: with A loaded and B, C, D waiting
        // behind it, a count of 2 loads B and C and returns 1.
        if (loaded) continue;
        get(image);
        --count;
    }
    if (nextPending_ < pending_.size()) return pending_.size() - nextPending_;
    if (!pending_.empty()) std::vector<const ImageInfo*>().swap(pending_);
    nextPending_ = 0;
    return 0;
}

bool ImageTextures::opaque(const ImageInfo& image) const {
    auto id = static_cast<size_t>(image.id);
    // The address must match too, since the slot may hold another library's image under the same
    // id.
    return image.id >= 0 && id < slots_.size() && slots_[id].info == &image && slots_[id].opaque;
}

SDL_Rect ImageTextures::core(const ImageInfo& image) const {
    auto id = static_cast<size_t>(image.id);
    bool loaded = image.id >= 0 && id < slots_.size() && slots_[id].info == &image;
    return loaded ? slots_[id].core : SDL_Rect{0, 0, 0, 0};
}

void ImageTextures::load(Slot& slot, const ImageInfo& image) {
    // Everything from the previous image is reset before the file is read, so a failed read leaves
    // no texture, no opacity and an empty core.
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.opaque = false;
    slot.core = {0, 0, 0, 0};
    slot.file = image.file;
    SDL_Surface* s = IMG_Load(image.file.c_str());
    if (!s) {
        log_.warn("images: cannot load \"" + image.name + "\" from " + image.file + ": " +
                  IMG_GetError());
        return;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    slot.opaque = surfaceOpaque(argb);
    // A fully opaque image is its own core, which spares the search. surfaceOpaque is false for
    // null, so argb is not dereferenced here after a failed conversion.
    slot.core = slot.opaque ? SDL_Rect{0, 0, argb->w, argb->h} : opaqueCore(argb);
    // On the software renderer, streaming: the renderer blends from the texture's own pixels
    // (see SdlRenderer::blendInPlace); elsewhere the GPU keeps them.
    if (argb && streaming_) {
        slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
        if (slot.texture) SDL_UpdateTexture(slot.texture, nullptr, argb->pixels, argb->pitch);
    } else {
        slot.texture = argb ? SDL_CreateTextureFromSurface(renderer_, argb) : nullptr;
    }
    ++texturesCreated_;
    // The texture has its own copy of the pixels by now.
    SDL_FreeSurface(argb);
    if (!slot.texture) {
        log_.warn("images: cannot create a texture for \"" + image.name + "\": " + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(slot.texture, slot.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace rt
