#pragma once
// The largest upright rectangle of an image whose every pixel is opaque. An image drawn
// plainly at its own size replaces what lies below it there: the renderer neither draws what
// is under it nor draws a change under it again (a popup's panel over the animated factory).

#include <SDL2/SDL.h>

namespace rt {

// In the surface's pixels (ARGB8888); empty (w = 0) when it has no opaque pixel or another
// format. Made once, when the image is loaded.
SDL_Rect opaqueCore(const SDL_Surface* surface);

}  // namespace rt
