// A blank 640 x 960 window on SDL's software renderer, presenting 24 frames a second until it
// is closed or sent SIGTERM: what showing a window at the game's rate costs on this machine,
// the yardstick rest_side_by_side.py --blank holds the game at rest against.

#include <SDL.h>

#include <cstdio>

int main() {
    // As the game's software renderer has it: the window's own framebuffer, not one SDL would
    // upload through OpenGL (a software rasteriser here).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "blank_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("blank", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "blank_window: %s\n", SDL_GetError());
        return 1;
    }
    const double frameTicks = static_cast<double>(SDL_GetPerformanceFrequency()) / 24.0;
    double next = static_cast<double>(SDL_GetPerformanceCounter());
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(renderer, 40, 20, 10, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        next += frameTicks;
        const double wait = next - static_cast<double>(SDL_GetPerformanceCounter());
        if (wait > 0)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0 /
                                          static_cast<double>(SDL_GetPerformanceFrequency())));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
