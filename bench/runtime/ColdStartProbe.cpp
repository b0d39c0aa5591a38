// Started by the cold-start benchmark: opens the window, presents one frame, prints the
// CLOCK_MONOTONIC time of that moment in nanoseconds and exits.
//   coldstart_probe --bare     a bare SDL program opening the same window
//   coldstart_probe --runtime  the desktop runtime with its assets and services
//   coldstart_probe --game     the game itself on the desktop runtime, as morunda starts it

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/Main.hpp"
#include "runtime/Log.hpp"
#include "runtime/sdl/RendererChoice.hpp"
#include "runtime/sdl/SdlRuntime.hpp"

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// On the renderer the game would choose here (where OpenGL is a software rasteriser, SDL's
// software renderer), so that "bare" pays for what the game pays for.
int bare() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("runtime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                                     960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    rt::Log log(rt::LogLevel::Warn);
    SDL_Renderer* r = w ? rt::createWindowRenderer(w, rt::RendererChoice::Auto, log) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 40, 20, 10, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::printf("%lld\n", nowNs());
    std::fflush(stdout);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

rt::RuntimeOptions options() {
    rt::RuntimeOptions o;
    o.device.screenWidth = 640;
    o.device.screenHeight = 960;
    o.deviceGiven = true;
    o.logLevel = rt::LogLevel::Warn;
    o.saveDir = (std::filesystem::temp_directory_path() / "morunda-coldstart").string();
    return o;
}

int runtime() {
    rt::SdlRuntime rt(options());
    rt.runOneFrame();
    std::printf("%lld\n", nowNs());
    std::fflush(stdout);
    return 0;
}

int game() {
    rt::SdlRuntime rt(options());
    auto main =
        std::make_shared<Main>(rt.platform(), AppConfig{"portal.example", "push.example", 7});
    rt.platform().stage.addChild(main);
    rt.runOneFrame();
    std::printf("%lld\n", nowNs());
    std::fflush(stdout);
    rt.platform().stage.removeChild(main.get());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return bare();
    if (argc > 1 && std::strcmp(argv[1], "--runtime") == 0) return runtime();
    if (argc > 1 && std::strcmp(argv[1], "--game") == 0) return game();
    std::fprintf(stderr, "usage: coldstart_probe --bare|--runtime|--game\n");
    return 2;
}
