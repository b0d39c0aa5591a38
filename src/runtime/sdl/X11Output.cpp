#include "runtime/sdl/X11Output.hpp"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <string>

#include "runtime/Log.hpp"

namespace rt {

namespace {

bool onX11(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

// X errors come later, through a handler for the whole process: the attach is checked by
// trapping them around a sync (the creation runs before any other thread talks to X).
int xErrors = 0;
int trapError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

}  // namespace

struct X11Output::X {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
};

std::unique_ptr<X11Output> X11Output::create(SDL_Window* window, Log& log) {
    auto x = std::make_unique<X>();
    if (!onX11(window, x->display, x->window)) return nullptr;
    if (!XShmQueryExtension(x->display)) {
        log.info("render: the X server shares no memory: frames are shown through SDL");
        return nullptr;
    }
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x->display, x->window, &attrs)) return nullptr;
    x->visual = attrs.visual;
    x->depth = attrs.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    std::unique_ptr<X11Output> out(new X11Output(window, std::move(x), log));
    if (!out->surface()) return nullptr;  // says why
    log.debug("render: the window is shown through a shared image without a round trip");
    return out;
}

X11Output::X11Output(SDL_Window* window, std::unique_ptr<X> x, Log& log)
    : window_(window), x_(std::move(x)), log_(log) {}

X11Output::~X11Output() {
    dropImage();
    if (x_->gc) XFreeGC(x_->display, x_->gc);
}

bool X11Output::makeImage(int width, int height) {
    X& x = *x_;
    x.image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr,
                              &x.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The presenter writes 32-bit XRGB rows.
    if (!x.image || x.image->bits_per_pixel != 32 || x.image->red_mask != 0xff0000 ||
        x.image->green_mask != 0xff00 || x.image->blue_mask != 0xff) {
        log_.info(
            "render: the X window's pixels are not 32-bit XRGB: frames are shown through SDL");
        return false;
    }
    const auto bytes = static_cast<size_t>(x.image->bytes_per_line) * static_cast<size_t>(height);
    x.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (x.shm.shmid < 0) {
        log_.info("render: no shared memory for the window: frames are shown through SDL");
        return false;
    }
    x.shm.shmaddr = x.image->data = static_cast<char*>(shmat(x.shm.shmid, nullptr, 0));
    // Gone once both sides have detached, whatever happens to this process.
    shmctl(x.shm.shmid, IPC_RMID, nullptr);
    if (x.shm.shmaddr == reinterpret_cast<char*>(-1)) {
        x.shm.shmaddr = x.image->data = nullptr;
        log_.info("render: cannot map shared memory for the window: frames are shown through SDL");
        return false;
    }
    x.shm.readOnly = False;
    xErrors = 0;
    XErrorHandler previous = XSetErrorHandler(trapError);
    Status attached = XShmAttach(x.display, &x.shm);
    XSync(x.display, False);
    XSetErrorHandler(previous);
    if (!attached || xErrors > 0) {
        shmdt(x.shm.shmaddr);
        x.shm.shmaddr = x.image->data = nullptr;
        log_.info(
            "render: the X server cannot reach our shared memory (a remote display?): "
            "frames are shown through SDL");
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(x.image->data, width, height, 32,
                                                  x.image->bytes_per_line, SDL_PIXELFORMAT_RGB888);
    ++imagesMade_;
    return surface_ != nullptr;
}

void X11Output::dropImage() {
    X& x = *x_;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (!x.image) return;
    if (x.shm.shmaddr) {
        // The server may still be reading it.
        XSync(x.display, False);
        XShmDetach(x.display, &x.shm);
        XSync(x.display, False);
        shmdt(x.shm.shmaddr);
    }
    x.shm = {};
    x.image->data = nullptr;  // not XDestroyImage's to free
    XDestroyImage(x.image);
    x.image = nullptr;
}

SDL_Surface* X11Output::surface() {
    if (failed_) return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w <= 0 || h <= 0) return nullptr;
    if (surface_ && surface_->w == w && surface_->h == h) return surface_;
    dropImage();
    if (makeImage(w, h)) return surface_;
    dropImage();
    failed_ = true;
    return nullptr;
}

bool X11Output::show(const SDL_Rect* rects, int count) {
    X& x = *x_;
    if (!surface_) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        if (r.w <= 0 || r.h <= 0) continue;
        XShmPutImage(x.display, x.window, x.gc, x.image, r.x, r.y, r.x, r.y,
                     static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
    }
    XFlush(x.display);
    return true;
}

void dropRawPointerEvents(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!onX11(window, display, xwindow)) return;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return;
    // An empty mask for the master devices replaces SDL's selections: the raw events on the
    // root window, and the extension's motion on the window (for touchpads' scroll valuators,
    // which arrive as wheel buttons as well). Touchscreens then reach the window as the
    // pointer the server emulates for them, as the game takes fingers anyway.
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask none{XIAllMasterDevices, 0, mask};
    XISelectEvents(display, DefaultRootWindow(display), &none, 1);
    XISelectEvents(display, xwindow, &none, 1);
    XFlush(display);
}

int x11ConnectionFd(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    return onX11(window, display, xwindow) ? ConnectionNumber(display) : -1;
}

}  // namespace rt
