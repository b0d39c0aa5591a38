#include "runtime/sdl/EventWait.hpp"

#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <cerrno>

namespace rt {

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        fd_ = ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
}

void EventWait::wait(int ms) const {
    if (ms <= 0) return;
    if (fd_ < 0) {
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    pollfd display{fd_, POLLIN, 0};
    // A signal ends the wait early; the loop looks at the clock again either way.
    if (poll(&display, 1, ms) < 0 && errno != EINTR) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace rt
