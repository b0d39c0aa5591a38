/*
 * Loads the mixer library at run time and fills one shared table with its functions. load() does
 * the work once for the whole process and publishes the table through an atomic pointer, which
 * loaded() reads without waiting. The pointer stays null unless every function was found, so
 * callers see a complete table or none.
 */
#include "runtime/audio/MixerLibrary.hpp"

#include <atomic>
#include <mutex>

#include "runtime/sys/SharedLibrary.hpp"

#ifndef RT_SDL_MIXER_LIBRARY
#define RT_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace rt {

namespace {

std::atomic<const MixerLibrary*> loadedLibrary{nullptr};

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    static std::once_flag once;
    static MixerLibrary library;
    static std::string failure;
    std::call_once(once, [] {
        // Kept loaded to the end: the device's thread runs its code until SDL closes it.
        SharedLibrary lib;
        // Returning normally still counts as the one run, so a failure is final: later calls do
        // not try again and get the same stored message.
        if (!lib.open(RT_SDL_MIXER_LIBRARY, failure)) return;
        MixerLibrary& m = library;
        lib.find("Mix_OpenAudio", m.openAudio);
        lib.find("Mix_QuerySpec", m.querySpec);
        lib.find("Mix_CloseAudio", m.closeAudio);
        lib.find("Mix_AllocateChannels", m.allocateChannels);
        lib.find("Mix_LoadWAV", m.loadWav);
        lib.find("Mix_FreeChunk", m.freeChunk);
        lib.find("Mix_QuickLoad_RAW", m.quickLoadRaw);
        lib.find("Mix_HookMusic", m.hookMusic);
        lib.find("Mix_HaltChannel", m.haltChannel);
        lib.find("Mix_Playing", m.playing);
        lib.find("Mix_GroupOldest", m.groupOldest);
        lib.find("Mix_Volume", m.volume);
        lib.find("Mix_PlayChannel", m.playChannel);
        if (!lib.missing().empty()) {
            failure = RT_SDL_MIXER_LIBRARY " has no " + lib.missing();
            return;
        }
        // Stored last and with release order, so a thread that reads the pointer with acquire
        // order also sees every function pointer filled in above.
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
