#pragma once
// Which SDL renderer the window gets. A GPU renderer where the machine has a GPU; where the
// only OpenGL is Mesa's software rasteriser (llvmpipe, softpipe, swrast), that costs a whole
// core and several threads for what SDL's own software renderer draws in a third of the time,
// so the software renderer is taken, with the window's own framebuffer (framebuffer
// acceleration off); the runtime then draws into a canvas of its own and copies what changed
// into that framebuffer. A machine without a graphics device (see GpuDevices.hpp) gets the
// software renderer without a GL context made to ask. The choice and its reason go to the log.

#include <SDL2/SDL.h>

#include <string>

#include "runtime/RuntimeOptions.hpp"

namespace rt {

class Log;

// Whether an OpenGL renderer string names a software rasteriser.
bool isSoftwareRasteriser(std::string_view glRenderer);

// Creates the window's renderer as `wanted` says (Auto: by the machine); null (with SDL's
// error) when none can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice wanted, Log& log);

}  // namespace rt
