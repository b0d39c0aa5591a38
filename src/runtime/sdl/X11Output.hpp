#pragma once
// The window's pixels in a shared-memory image of our own on X11, sent to the server without
// waiting for it. SDL's window surface ends every update with XSync: a round trip each
// presented frame, whose reply libX11 reads into buffers it allocates. Here the regions are
// put and the request flushed; the server reads the image long before the next frame writes
// it (a frame later at the least), and at worst would show a region of the newer frame early,
// which that frame's own put shows anyway. The image is remade, after a sync, when the window
// changes size.
//
// Also here: SDL listens to the raw pointer events of the whole screen (for relative mouse
// mode, which the game never uses); each costs libX11 and libXi a few allocations on every
// motion and press. dropRawPointerEvents() stops them: the window's own events are enough.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

#include "runtime/gfx/WindowOutput.hpp"

namespace rt {

class Log;

class X11Output : public WindowOutput {
public:
    // Null (and a log line saying why) when the window is not on X11 or the server cannot
    // share memory with this process.
    static std::unique_ptr<X11Output> create(SDL_Window* window, Log& log);
    ~X11Output() override;
    X11Output(const X11Output&) = delete;
    X11Output& operator=(const X11Output&) = delete;

    SDL_Surface* surface() override;
    bool show(const SDL_Rect* rects, int count) override;

    // Image sizes made since start (the first one included).
    int imagesMade() const { return imagesMade_; }

private:
    struct X;
    X11Output(SDL_Window* window, std::unique_ptr<X> x, Log& log);
    bool makeImage(int width, int height);
    void dropImage();

    SDL_Window* window_;
    std::unique_ptr<X> x_;
    Log& log_;
    SDL_Surface* surface_ = nullptr;
    bool failed_ = false;
    int imagesMade_ = 0;
};

// Stops the raw pointer events SDL asked for on the screen's root window (see above).
void dropRawPointerEvents(SDL_Window* window);

// The X server connection's file descriptor of the window's display, -1 when not on X11.
// SDL 2.26's SDL_WaitEventTimeout sends its own window a wake-up message on most waits (a
// round trip through the server, and the allocations of reading it back); waiting on this
// descriptor, once SDL has pumped what was read, waits for the same input.
int x11ConnectionFd(SDL_Window* window);

}  // namespace rt
