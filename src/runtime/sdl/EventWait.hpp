#pragma once
// The window loop's sleep between frames: until a deadline, or sooner when the display has
// something to say. SDL's own wait pumps the display connection before it sleeps and asks it
// again (a handful of reads of the socket each time); the loop pumps SDL's events at every
// frame and on every wake anyway, so on X11 a wait here is one poll of the connection.
// Elsewhere (another video driver, no window) it is SDL's wait.

#include <SDL2/SDL.h>

namespace rt {

class EventWait {
public:
    explicit EventWait(SDL_Window* window);
    // Waits on `fd` (a display connection) instead; -1: SDL's wait.
    explicit EventWait(int fd) : fd_(fd) {}

    // Returns after `ms` milliseconds, or once the display has input to read.
    void wait(int ms) const;

private:
    int fd_ = -1;
};

}  // namespace rt
