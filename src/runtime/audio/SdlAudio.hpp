#pragma once
// Audio through SDL_mixer. Every sound of the folder is loaded once at construction and
// kept decoded; effects play on 32 mixing channels (when all are busy the oldest is cut),
// the music on our own MusicChannel. Without an audio device the game runs silently: one
// log line, and every call is a cheap no-op.

#include <filesystem>
#include <memory>
#include <string_view>

#include "runtime/Audio.hpp"
#include "runtime/Log.hpp"

namespace rt {

class SdlAudio : public Audio {
  public:
    static constexpr int MIXING_CHANNELS = 32;

    SdlAudio(const std::filesystem::path& soundsDir, Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playEffect(std::string_view name, double volume) override;
    void playMusic(std::string_view name, double startMs, int repeats, double volume) override;
    void setMusicVolume(double volume) override;
    void stopMusic() override;
    bool musicPlaying() const override;
    // Pauses the music (it fades out and waits) until let go; the game notices nothing.
    void holdMusic(bool held);

    // Whether a device is open (false: silent).
    bool active() const { return impl_ != nullptr; }
    int loadedSounds() const;
    // Effects playing now on the mixing channels.
    int effectsPlaying() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
