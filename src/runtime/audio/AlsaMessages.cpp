#include "runtime/audio/AlsaMessages.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/Log.hpp"

namespace rt {

namespace {

// libasound's own types, so that its headers are not needed to build.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

std::atomic<Log*> target{nullptr};

void toLog(const char* file, int line, const char* function, int, const char* fmt, ...) {
    Log* log = target.load();
    if (!log || !fmt) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log->debug(std::string("audio: ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) +
               " (" + (function ? function : "?") + ") " + text);
}

// libasound's setter: the very library SDL loads later by the same name, kept loaded for good.
SetErrorHandler setter() {
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    static const auto set =
        library ? reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
                : nullptr;
    return set;
}

}  // namespace

void AlsaMessages::routeTo(Log& log) {
    SetErrorHandler set = setter();
    if (!set) return;
    target.store(&log);
    set(toLog);
}

void AlsaMessages::stop() {
    SetErrorHandler set = setter();
    if (!set) return;
    set(nullptr);
    target.store(nullptr);
}

}  // namespace rt
