#pragma once
// Whether an SDL renderer is SDL's software one: the renderer, its textures and the window's
// presenter take their CPU paths on it (textures whose pixels can be read, blends done in place).

#include <SDL2/SDL.h>

namespace rt {

inline bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace rt
