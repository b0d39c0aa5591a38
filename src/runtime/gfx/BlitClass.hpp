#pragma once
// What SDL's software blitter is asked to do with a texture's pixels: tint them, fade them,
// both, or neither. Each switch of a texture between classes makes SDL rebuild the texture's
// blit mapping, which allocates; so on the software renderer a texture drawn in more than one
// class gets one twin a class, each always drawn the same way, and the pixels come out as the
// plain drawing's.

#include <SDL2/SDL.h>

namespace rt {

enum BlitClass : int { BLIT_PLAIN = 0, BLIT_TINTED = 1, BLIT_FADED = 2, BLIT_TINTED_FADED = 3 };

inline int blitClassOf(SDL_Color c) {
    bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
    return (tinted ? BLIT_TINTED : 0) | (c.a != 255 ? BLIT_FADED : 0);
}

}  // namespace rt
