/*
 * Opens the device, decodes the sounds and plays them, with one handover between two threads. The
 * opener thread builds an Impl on its own, then publishes it under the mutex, replays the requests
 * kept so far and sets `ready_` last. Until then what the game asks lands in `requests_`;
 * afterwards route() goes straight to the Impl without locking. Effects play on SDL_mixer's
 * channels, while music reads a chunk's samples through a callback on the audio thread. If the
 * library or the device fails, `impl_` stays null and calls do nothing.
 */
#include "runtime/audio/SdlAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runtime/audio/AlsaMessages.hpp"
#include "runtime/audio/MixerLibrary.hpp"
#include "runtime/audio/MusicChannel.hpp"
#include "runtime/audio/SampleGain.hpp"
#include "runtime/audio/SoundFolder.hpp"
#include "runtime/audio/UnknownSoundLog.hpp"

namespace rt {

namespace {
constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
// At 44100 Hz a buffer of 1024 frames lasts about 23 ms, which is also the length of a music fade.
constexpr int BUFFER_FRAMES = 1024;
// Louder copies are cached per hundredth of volume.
constexpr double LEVEL_STEPS = 100.0;

// Chunks exist only once the library is loaded.
struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const {
        if (chunk) MixerLibrary::loaded()->freeChunk(chunk);
    }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// A copy of a chunk's samples pre-scaled above the asset's own level.
struct LoudCopy {
    std::vector<int16_t> samples;
    ChunkPtr chunk;
};

struct Sound {
    ChunkPtr chunk;
    std::map<long, LoudCopy> louder;
};

// The cast holds because openDevice() accepts only 16-bit output and SDL_mixer converts each sound
// to the device's format on loading.
std::span<const int16_t> samplesOf(const Mix_Chunk& chunk) {
    return {reinterpret_cast<const int16_t*>(chunk.abuf), chunk.alen / sizeof(int16_t)};
}

// Runs on the audio thread. `len` is in bytes, so half of it is the number of samples: 4096 bytes
// are 2048 samples, or 1024 stereo frames.
void hookMusic(void* channel, Uint8* stream, int len) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    static_cast<MusicChannel*>(channel)->mix({samples, static_cast<size_t>(len) / 2});
}
}  // namespace

// The open device and its sounds.
struct SdlAudio::Impl : Audio {
    Impl(const MixerLibrary& mix, Log& log, int frequency, int channels)
        : mix(mix),
          log(log),
          unknown(log),
          frequency(frequency),
          channels(channels),
          music(channels) {}
    // The order matters: the audio thread must let go of `music` and the channels must stop before
    // the samples go, and the chunks are freed while the mixer is still open.
    ~Impl() override {
        mix.hookMusic(nullptr, nullptr);
        mix.haltChannel(-1);
        sounds.clear();
        mix.closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void load(const std::filesystem::path& dir);
    Sound* find(std::string_view name);
    Mix_Chunk* loudChunk(Sound& sound, double volume);
    int freeChannel() const;

    void playEffect(std::string_view name, double volume) override;
    void playMusic(std::string_view name, double startMs, int repeats, double volume) override;
    void setMusicVolume(double volume) override { music.setVolume(volume); }
    void stopMusic() override { music.stop(); }
    bool musicPlaying() const override { return music.playing(); }

    const MixerLibrary& mix;
    Log& log;
    UnknownSoundLog unknown;
    const int frequency;
    const int channels;
    MusicChannel music;
    std::map<std::string, Sound, std::less<>> sounds;
};

namespace {
// Opens the device in the one layout our gain stage mixes; false with the reason logged.
bool openDevice(const MixerLibrary& mix, Log& log, int& frequency, int& channels) {
    const char* what = "audio: no sound device (";
    AlsaMessages::routeTo(log);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warn(std::string(what) + SDL_GetError() + "), playing silently");
        return false;
    }
    Uint16 format = 0;
    // The device may differ from what was asked, so the real rate and channel count are read back;
    // the music's position is worked out from them.
    const bool opened =
        mix.openAudio(FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS, BUFFER_FRAMES) == 0 &&
        mix.querySpec(&frequency, &format, &channels) != 0;
    if (opened && format == AUDIO_S16SYS) return true;
    // Copied before the device is closed, as closing may replace SDL's error text.
    const std::string reason = opened ? "not 16-bit output" : Mix_GetError();
    log.warn(what + reason + "), playing silently");
    mix.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}
}  // namespace

// A file that fails to decode is skipped and gets no entry, so playing it later is reported as an
// unknown name.
void SdlAudio::Impl::load(const std::filesystem::path& dir) {
    for (const SoundFile& file : SoundFolder::list(dir, log)) {
        ChunkPtr chunk(mix.loadWav(file.path.string().c_str()));
        if (!chunk) {
            log.warn("audio: cannot load " + file.path.string() + ": " + Mix_GetError());
            continue;
        }
        sounds[file.name].chunk = std::move(chunk);
    }
}

SdlAudio::SdlAudio(const std::filesystem::path& soundsDir, Log& log, std::shared_future<void> gate)
    : log_(log) {
    // Started in the body, when every member the thread uses has been constructed.
    opener_ = std::thread([this, soundsDir, gate = std::move(gate)] {
        open(soundsDir, gate);
        // SDL keeps what it made for this thread (its error text) until told.
        SDL_TLSCleanup();
    });
}

// Joining first means no opener can still publish an Impl. The join waits through the gate as
// well, so a gate that was given must be set before this runs.
SdlAudio::~SdlAudio() {
    if (opener_.joinable()) opener_.join();
    impl_.reset();
    AlsaMessages::stop();
}

void SdlAudio::open(const std::filesystem::path& soundsDir, const std::shared_future<void>& gate) {
    std::unique_ptr<Impl> impl;
    try {
        int frequency = 0;
        int channels = 0;
        std::string error;
        const MixerLibrary* mix = MixerLibrary::load(error);
        if (!mix) log_.warn("audio: no SDL_mixer (" + error + "), playing silently");
        if (mix && openDevice(*mix, log_, frequency, channels)) {
            impl = std::make_unique<Impl>(*mix, log_, frequency, channels);
            mix->allocateChannels(MIXING_CHANNELS);
            impl->load(soundsDir);
            // Hooked only after loading, and to a member of the heap-allocated Impl, whose address
            // stays the same when the pointer moves to `impl_`.
            mix->hookMusic(hookMusic, &impl->music);
            log_.info("audio: " + std::to_string(impl->sounds.size()) + " sounds at " +
                      std::to_string(frequency) + " Hz");
        }
    } catch (const std::exception& e) {
        log_.error(std::string("audio: cannot start: ") + e.what() + ", playing silently");
        impl.reset();
    }
    // Waited for without the mutex, so that the game thread can go on adding requests.
    if (gate.valid()) gate.wait();
    // Publishing, replaying and setting `ready_` under one lock keeps the order of requests: a
    // call either gets in before the replay or finds the device ready and runs after it.
    std::lock_guard lock(mutex_);
    impl_ = std::move(impl);
    if (impl_)
        requests_.replay(*impl_, [this](bool held) { impl_->music.hold(held); });
    else
        requests_ = AudioRequests();  // silent: nothing will ask for them
    ready_.store(true, std::memory_order_release);
    opened_.notify_all();
}

void SdlAudio::waitOpened() const {
    // No wake-up is missed, since `ready_` is set while this mutex is held.
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return ready_.load(std::memory_order_acquire); });
}

template <class Now, class Later>
void SdlAudio::route(Now&& now, Later&& later) {
    // Checked again under the lock, because the opener may have finished between the first look
    // and taking it; a request added then would never be replayed.
    if (!ready()) {
        std::lock_guard lock(mutex_);
        if (!ready()) {
            later(requests_);
            return;
        }
    }
    // Ready: the opener is done with the device, which is this thread's alone from now on.
    if (impl_) now(*impl_);
}

Sound* SdlAudio::Impl::find(std::string_view name) {
    auto it = sounds.find(name);
    if (it != sounds.end()) return &it->second;
    unknown.report(name);
    return nullptr;
}

Mix_Chunk* SdlAudio::Impl::loudChunk(Sound& sound, double volume) {
    // The level is both the key and the gain used, so close volumes share a copy: 1.504 and 1.5
    // both give 150 and play at 1.5. With gains capped at 4, levels stop at 400.
    const long level = std::lround(volume * LEVEL_STEPS);
    LoudCopy& copy = sound.louder[level];
    if (copy.chunk) return copy.chunk.get();
    const auto source = samplesOf(*sound.chunk);
    copy.samples.assign(source.begin(), source.end());
    applyGain(copy.samples, static_cast<double>(level) / LEVEL_STEPS);
    // quickLoadRaw keeps the pointer instead of copying the samples. If it fails, the sound plays
    // at its own level and the copy is tried again next time.
    copy.chunk.reset(mix.quickLoadRaw(reinterpret_cast<Uint8*>(copy.samples.data()),
                                      static_cast<Uint32>(copy.samples.size() * 2)));
    return copy.chunk ? copy.chunk.get() : sound.chunk.get();
}

int SdlAudio::Impl::freeChannel() const {
    for (int channel = 0; channel < MIXING_CHANNELS; ++channel)
        if (!mix.playing(channel)) return channel;
    // With -1 the oldest of all channels is chosen. The result is -1 if the last one ended since
    // the loop looked, and the caller then takes channel 0.
    return mix.groupOldest(-1);
}

void SdlAudio::Impl::playEffect(std::string_view name, double volume) {
    Sound* sound = find(name);
    const double gain = clampGain(volume);
    if (!sound || gain <= 0.0) return;
    Mix_Chunk* chunk = gain > 1.0 ? loudChunk(*sound, gain) : sound->chunk.get();
    // SDL_mixer's volume runs from 0 to 128, so a gain of 0.5 becomes 64. A loud copy already
    // holds its gain and plays at full volume.
    const int level = gain > 1.0 ? MIX_MAX_VOLUME : static_cast<int>(std::lround(gain * 128));
    int channel = freeChannel();
    if (channel < 0) channel = 0;
    // Halted before the volume changes, or the sound being cut would jump in loudness first.
    mix.haltChannel(channel);
    // Set before the start so no buffer plays at the channel's previous volume.
    mix.volume(channel, level);
    mix.playChannel(channel, chunk, 0);
}

void SdlAudio::Impl::playMusic(std::string_view name, double startMs, int repeats, double volume) {
    Sound* sound = find(name);
    if (!sound) return;
    const Mix_Chunk& chunk = *sound->chunk;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    // The track borrows the chunk's memory, which stays put because `sounds` does not change after
    // loading. A stereo frame is 4 bytes, so 400,000 bytes make 100,000 frames.
    const MusicChannel::Track track{reinterpret_cast<const int16_t*>(chunk.abuf),
                                    chunk.alen / frameBytes};
    // 500 ms at 44100 Hz is frame 22050. Negative and NaN starts become 0, and the cap below keeps
    // a huge or infinite one within what size_t can hold.
    const double startFrame = startMs > 0.0 ? startMs * frequency / 1000.0 : 0.0;
    music.start(track, static_cast<size_t>(std::min(startFrame, 1e15)), repeats, volume);
}

void SdlAudio::playEffect(std::string_view name, double volume) {
    route([&](Impl& d) { d.playEffect(name, volume); },
          [&](AudioRequests& r) { r.effect(name, volume); });
}

void SdlAudio::playMusic(std::string_view name, double startMs, int repeats, double volume) {
    route([&](Impl& d) { d.playMusic(name, startMs, repeats, volume); },
          [&](AudioRequests& r) { r.music(name, startMs, repeats, volume); });
}

void SdlAudio::setMusicVolume(double volume) {
    route([&](Impl& d) { d.setMusicVolume(volume); },
          [&](AudioRequests& r) { r.musicVolume(volume); });
}

void SdlAudio::stopMusic() {
    route([](Impl& d) { d.stopMusic(); }, [](AudioRequests& r) { r.stopMusic(); });
}

void SdlAudio::holdMusic(bool held) {
    route([&](Impl& d) { d.music.hold(held); }, [&](AudioRequests& r) { r.holdMusic(held); });
}

bool SdlAudio::musicPlaying() const {
    // Before the device is ready the kept requests answer, so the game sees music it has asked for
    // as playing.
    if (!ready()) {
        std::lock_guard lock(mutex_);
        if (!ready()) return requests_.musicPlaying();
    }
    return impl_ && impl_->musicPlaying();
}

bool SdlAudio::active() const {
    waitOpened();
    return impl_ != nullptr;
}

int SdlAudio::loadedSounds() const {
    waitOpened();
    return impl_ ? static_cast<int>(impl_->sounds.size()) : 0;
}

// Asks the mixer about all channels at once with -1. The music is not counted, since it plays
// through the hook and not on a channel.
int SdlAudio::effectsPlaying() const {
    waitOpened();
    return impl_ ? impl_->mix.playing(-1) : 0;
}

}  // namespace rt
