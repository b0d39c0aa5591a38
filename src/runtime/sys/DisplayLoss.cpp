#include "runtime/sys/DisplayLoss.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "runtime/Log.hpp"

namespace rt {

namespace {

// Xlib's own types, so that its headers are not needed to build.
struct Display;
using IOErrorHandler = int (*)(Display*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using DisplayString = char* (*)(Display*);

std::atomic<Log*> target{nullptr};
DisplayString displayString = nullptr;

int onDisplayLost(Display* display) {
    const char* name = display && displayString ? displayString(display) : nullptr;
    if (Log* log = target.load())
        log->error(std::string("exiting: the connection to the X display ") + (name ? name : "") +
                   " was lost");
    // Xlib would end the program on return anyway; nothing of X may be touched now.
    _exit(1);
}

}  // namespace

void DisplayLoss::watch(Log& log) {
    static SetIOErrorHandler set = nullptr;
    if (!set) {
        // Only an X library that is loaded already: a run without X never loads one for this.
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!library) return;
        displayString = reinterpret_cast<DisplayString>(dlsym(library, "XDisplayString"));
        set = reinterpret_cast<SetIOErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
        if (!set) return;
    }
    target.store(&log);
    set(onDisplayLost);
}

}  // namespace rt
