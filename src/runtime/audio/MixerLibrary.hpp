#pragma once
// SDL_mixer, loaded by the thread that opens the sound device rather than with the program:
// linked in, it and the codecs it pulls in (a dozen more libraries) would be mapped and
// relocated before the program's first line runs, a few milliseconds more before the
// window's first frame. Only the functions the player calls are looked up.

#include <SDL_mixer.h>

#include <string>

namespace rt {

struct MixerLibrary {
    // Loads the library once (any thread may ask; later calls wait for the first); null, with
    // `error` saying why, when it cannot be loaded or lacks a function.
    static const MixerLibrary* load(std::string& error);
    // The loaded library, null before load() succeeded.
    static const MixerLibrary* loaded();

    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV) loadWav = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_HookMusic) hookMusic = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_GroupOldest) groupOldest = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
};

}  // namespace rt
