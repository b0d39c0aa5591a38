#include "runtime/gfx/ImageTextures.hpp"

#include <SDL2/SDL_image.h>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"

namespace rt {

ImageTextures::ImageTextures(SDL_Renderer* renderer, Log& log, uint64_t& texturesCreated)
    : renderer_(renderer), log_(log), texturesCreated_(texturesCreated) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        log_.error(std::string("images: SDL_image cannot read PNG: ") + IMG_GetError());
}

ImageTextures::~ImageTextures() {
    for (Slot& s : slots_) SDL_DestroyTexture(s.texture);
}

SDL_Texture* ImageTextures::get(const ImageInfo& image) {
    if (image.id < 0) return nullptr;
    size_t id = static_cast<size_t>(image.id);
    if (id >= slots_.size()) slots_.resize(id + 1);
    Slot& slot = slots_[id];
    if (slot.info == &image) return slot.texture;
    // Another library's image under the same id: reuse the texture only for the same file.
    if (slot.info == nullptr || slot.file != image.file) load(slot, image);
    slot.info = &image;
    return slot.texture;
}

void ImageTextures::load(Slot& slot, const ImageInfo& image) {
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.file = image.file;
    SDL_Surface* s = IMG_Load(image.file.c_str());
    if (!s) {
        log_.warn("images: cannot load \"" + image.name + "\" from " + image.file + ": " +
                  IMG_GetError());
        return;
    }
    slot.texture = SDL_CreateTextureFromSurface(renderer_, s);
    ++texturesCreated_;
    SDL_FreeSurface(s);
    if (!slot.texture) {
        log_.warn("images: cannot create a texture for \"" + image.name + "\": " + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
}

}  // namespace rt
