#include "runtime/sdl/RendererChoice.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/Log.hpp"
#include "runtime/sys/GpuDevices.hpp"

namespace rt {

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
using GetString = const unsigned char* (*)(unsigned);

// The GL_RENDERER string of the renderer's current context, empty when it has none.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).find("opengl") != 0)
        return {};
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* software(SDL_Window* window, Log& log, const std::string& why) {
    // The window's own framebuffer, not a GL texture that a software GL would then draw.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (r) log.info("render: SDL's software renderer (" + why + ")");
    return r;
}

}  // namespace

bool isSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice wanted, Log& log) {
    if (wanted == RendererChoice::Software) return software(window, log, "asked for by --renderer");
    // Making a GL renderer only to learn that it is llvmpipe costs a context, the driver's
    // loading and its shader compiles: about a tenth of a second before the first frame.
    if (wanted == RendererChoice::Auto && !GpuDevices::present())
        return software(window, log, "no graphics device: OpenGL here is a software rasteriser");
    SDL_Renderer* gpu = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!gpu) {
        std::string error = SDL_GetError();
        return software(window, log, "no accelerated renderer: " + error);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(gpu, &info);
    std::string glName = glRendererName(gpu);
    if (wanted == RendererChoice::Auto && isSoftwareRasteriser(glName)) {
        SDL_DestroyRenderer(gpu);
        return software(window, log, "OpenGL here is " + glName + ", a software rasteriser");
    }
    log.info(std::string("render: SDL's ") + info.name + " renderer" +
             (glName.empty() ? "" : " on " + glName) +
             (wanted == RendererChoice::Gpu ? " (asked for by --renderer)" : ""));
    return gpu;
}

}  // namespace rt
