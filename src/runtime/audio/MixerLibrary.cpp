#include "runtime/audio/MixerLibrary.hpp"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#ifndef RT_SDL_MIXER_LIBRARY
#define RT_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace rt {

namespace {

std::atomic<const MixerLibrary*> loadedLibrary{nullptr};

template <class Fn>
bool find(void* handle, const char* name, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn && missing.empty()) missing = name;
    return fn != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    static std::once_flag once;
    static MixerLibrary library;
    static std::string failure;
    std::call_once(once, [] {
        // Kept loaded to the end: the device's thread runs its code until SDL closes it.
        void* handle = dlopen(RT_SDL_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failure = why ? why : "cannot load " RT_SDL_MIXER_LIBRARY;
            return;
        }
        std::string missing;
        MixerLibrary& m = library;
        find(handle, "Mix_OpenAudio", m.openAudio, missing);
        find(handle, "Mix_QuerySpec", m.querySpec, missing);
        find(handle, "Mix_CloseAudio", m.closeAudio, missing);
        find(handle, "Mix_AllocateChannels", m.allocateChannels, missing);
        find(handle, "Mix_LoadWAV", m.loadWav, missing);
        find(handle, "Mix_FreeChunk", m.freeChunk, missing);
        find(handle, "Mix_QuickLoad_RAW", m.quickLoadRaw, missing);
        find(handle, "Mix_HookMusic", m.hookMusic, missing);
        find(handle, "Mix_HaltChannel", m.haltChannel, missing);
        find(handle, "Mix_Playing", m.playing, missing);
        find(handle, "Mix_GroupOldest", m.groupOldest, missing);
        find(handle, "Mix_Volume", m.volume, missing);
        find(handle, "Mix_PlayChannel", m.playChannel, missing);
        if (!missing.empty()) {
            failure = RT_SDL_MIXER_LIBRARY " has no " + missing;
            return;
        }
        loadedLibrary.store(&library, std::memory_order_release);
    });
    const MixerLibrary* m = loadedLibrary.load(std::memory_order_acquire);
    if (!m) error = failure;
    return m;
}

const MixerLibrary* MixerLibrary::loaded() {
    return loadedLibrary.load(std::memory_order_acquire);
}

}  // namespace rt
