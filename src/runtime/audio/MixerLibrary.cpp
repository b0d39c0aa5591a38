/*
 * Fills a table of SDL_mixer function pointers by looking each one up by name at run time, once,
 * and hands out that one table to whoever asks.
 */
#include "runtime/audio/MixerLibrary.hpp"

#include "runtime/sys/SharedLibrary.hpp"

#ifndef RT_SDL_MIXER_LIBRARY
#define RT_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace rt {

namespace {

// Kept loaded to the end: the device's thread runs its code until SDL closes it.
LibraryOnce<MixerLibrary> library;

// The names are plain strings, so pairing one with the wrong field is easy to overlook. A function
// added to MixerLibrary needs its line here too, or its pointer stays null.
void bind(SharedLibrary& lib, MixerLibrary& m) {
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
}

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    return library.load(RT_SDL_MIXER_LIBRARY, bind, nullptr, error);
}

const MixerLibrary* MixerLibrary::loaded() {
    return library.loaded();
}

}  // namespace rt
