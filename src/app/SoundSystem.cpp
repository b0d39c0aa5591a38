/*
 * Plays effects and one music track at volumes taken from shared presets. Muting, suspending and
 * restoring all pass through applyPresets, which rewrites the volumes inside the existing preset
 * objects and adjusts music already playing. The music side keeps the current track code in
 * mainSoundFlg and whether the channel is in use in mainChannel.
 */
#include "app/SoundSystem.hpp"

namespace {

constexpr int32_t MUTED = 1;

// The background tracks by code; a code not listed stops the music.
struct Track {
    int32_t code;
    // Pointers to members let the table be constexpr; they are resolved against the instance when
    // a track starts.
    const Sound SoundSystem::*sound;
    double startMs;
    const SoundSystem::Preset SoundSystem::*preset;
};

constexpr Track TRACKS[] = {
    {0, &SoundSystem::main1Sound, 0, &SoundSystem::soundTransform0},
    {1, &SoundSystem::main1Sound, 0, &SoundSystem::mainTransform},
    {2, &SoundSystem::main2Sound, 0, &SoundSystem::mainTransform},
    {3, &SoundSystem::main3Sound, 20, &SoundSystem::mainTransform},
};

const Track* findTrack(int32_t code) {
    for (const Track& track : TRACKS) {
        if (track.code == code) return &track;
    }
    return nullptr;
}

// The sound-on volume of every preset.
struct PresetLevel {
    const SoundSystem::Preset SoundSystem::*preset;
    double volume;
};

constexpr PresetLevel LEVELS[] = {
    {&SoundSystem::soundTransform0, 0},     {&SoundSystem::soundTransform30, 0.3},
    {&SoundSystem::soundTransform50, 0.5},  {&SoundSystem::soundTransform70, 0.7},
    {&SoundSystem::soundTransform100, 1},   {&SoundSystem::soundTransform150, 1.5},
    {&SoundSystem::soundTransform200, 2},   {&SoundSystem::soundTransform250, 2.5},
    {&SoundSystem::clickSoundTransform, 1}, {&SoundSystem::mainTransform, 0.7},
};

}  // namespace

// Presets begin at their sound-on levels; a stored mute takes effect once loadSoundNg and then
// soundSet have run.
SoundSystem::SoundSystem(rt::Audio& audio, rt::Record& so, rt::Log& log)
    : audio_(audio), so_(so), log_(log) {
    applyPresets(true);
}

void SoundSystem::play(const Sound& sound, const SoundTransform& transform) const {
    audio_.playEffect(sound.name, transform.volume);
}

void SoundSystem::loadSoundNg() {
    const rt::Value* stored = so_.get("soundNg");
    auto number = stored ? stored->number() : std::nullopt;
    soundNg = number && *number == MUTED ? MUTED : 0;
}

void SoundSystem::soundSet(int32_t suspend) {
    // Suspending silences the presets but leaves soundNg alone, so the value saved below is still
    // the player's setting.
    applyPresets(soundNg == 0 && suspend == 0);
    so_.set("soundNg", rt::Value(soundNg));
    so_.flush();
}

void SoundSystem::soundOffNoSave() {
    applyPresets(false);
}

void SoundSystem::soundOnNoSave() {
    applyPresets(true);
}

void SoundSystem::setMainSound(int32_t code) {
    if (code == mainSoundFlg) return;
    // The restart code passes the test above without replacing the current code: with track 2
    // current, 99 stops the music and starts track 2 again.
    if (code != RESTART_CODE) mainSoundFlg = code;
    stopMainChannel();
    startTrack();
    log_.debug("メインサウンド変更");
}

void SoundSystem::stopMainChannel() {
    if (!mainChannel) return;
    audio_.stopMusic();
    mainChannel = false;
}

void SoundSystem::applyPresets(bool on) {
    // The handles stay the same and just the volume inside changes, so holders of a preset need no
    // update.
    for (const PresetLevel& level : LEVELS) (this->*level.preset)->volume = on ? level.volume : 0;
    if (mainChannel) audio_.setMusicVolume(mainTransform->volume);
}

void SoundSystem::startTrack() {
    const Track* track = findTrack(mainSoundFlg);
    // The old track is already stopped by now, so an unlisted code leaves silence and mainChannel
    // false.
    if (!track) return;
    audio_.playMusic((this->*track->sound).name, track->startMs, MUSIC_REPEATS,
                     (this->*track->preset)->volume);
    mainChannel = true;
}
