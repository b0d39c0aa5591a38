/*
 * Passes sound calls on to the page's audio and records them on the way. Names come from the list
 * given at construction; a call to play any other is reported and goes no further, neither
 * recorded nor played. The record keeps volumes and repeats as the game gave them, while the page
 * gets them brought into range.
 */
#include "runtime/browser/WebAudioPlayer.hpp"

#include <emscripten.h>

#include <algorithm>

namespace rt {

namespace {

// clang-format off
EM_JS(void, js_audio_add, (const char* name, const char* path), {
    Module.morundaWeb.audioAdd(UTF8ToString(name), UTF8ToString(path));
});
EM_JS(void, js_audio_preload, (const char* name), {
    Module.morundaWeb.audioPreload(UTF8ToString(name));
});
EM_JS(void, js_play_effect, (const char* name, double volume), {
    Module.morundaWeb.playEffect(UTF8ToString(name), volume);
});
EM_JS(void, js_play_music, (const char* name, double startMs, int repeats, double volume), {
    Module.morundaWeb.playMusic(UTF8ToString(name), startMs, repeats, volume);
});
EM_JS(void, js_music_volume, (double volume), { Module.morundaWeb.setMusicVolume(volume); });
EM_JS(void, js_stop_music, (), { Module.morundaWeb.stopMusic(); });
EM_JS(int, js_music_playing, (), { return Module.morundaWeb.musicPlaying() ? 1 : 0; });
// clang-format on

std::vector<std::string> namesOf(const std::vector<SoundFile>& files) {
    std::vector<std::string> names;
    for (const SoundFile& f : files) names.push_back(f.name);
    return names;
}

// Above 1 amplifies; clipped as the desktop clips, to what a gain node may take safely.
double gainOf(double volume) {
    // Zero, negative and NaN all become silence; 0.5 stays 0.5 and 12 becomes 8.
    if (!(volume > 0)) return 0;
    return std::min(volume, 8.0);
}

}  // namespace

WebAudioPlayer::WebAudioPlayer(const std::vector<SoundFile>& files, Log& log)
    : unknown_(log), record_(log, namesOf(files)) {
    // All paths are registered before the first preload, which passes a name alone.
    for (const SoundFile& f : files) {
        names_.insert(f.name);
        js_audio_add(f.name.c_str(), f.path.string().c_str());
    }
    // Decoded ahead (off the main thread), so that each starts on time.
    for (const SoundFile& f : files) js_audio_preload(f.name.c_str());
}

bool WebAudioPlayer::known(std::string_view name) {
    if (names_.count(name)) return true;
    unknown_.report(name);
    return false;
}

void WebAudioPlayer::playEffect(std::string_view name, double volume) {
    if (!known(name)) return;
    record_.playEffect(name, volume);
    // A string_view need not end in a zero, so a copy is made; it lives until the call returns.
    js_play_effect(std::string(name).c_str(), gainOf(volume));
}

void WebAudioPlayer::playMusic(std::string_view name, double startMs, int repeats, double volume) {
    if (!known(name)) return;
    record_.playMusic(name, startMs, repeats, volume);
    // The page is given at least one play, so repeats of 0 or less still sounds once.
    js_play_music(std::string(name).c_str(), startMs, std::max(1, repeats), gainOf(volume));
}

void WebAudioPlayer::setMusicVolume(double volume) {
    record_.setMusicVolume(volume);
    js_music_volume(gainOf(volume));
}

void WebAudioPlayer::stopMusic() {
    record_.stopMusic();
    js_stop_music();
}

// The page is asked, since the record only knows the calls made here.
bool WebAudioPlayer::musicPlaying() const {
    return js_music_playing() != 0;
}

}  // namespace rt
