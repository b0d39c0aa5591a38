#pragma once
// Audio through SDL_mixer. The device is opened and every sound of the folder loaded (and
// kept decoded) on a thread of its own, so the window's first frame does not wait for them;
// what the game asks meanwhile is done once the device is open (see AudioRequests.hpp).
// Effects play on 32 mixing channels (when all are busy the oldest is cut), the music on our
// own MusicChannel. Without an audio device the game runs silently: one log line, and every
// call is a cheap no-op.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "runtime/Audio.hpp"
#include "runtime/Log.hpp"
#include "runtime/audio/AudioRequests.hpp"

namespace rt {

class SdlAudio : public Audio {
public:
    static constexpr int MIXING_CHANNELS = 32;

    // Starts opening the device; `gate`, when given, keeps it from being ready until set
    // (for tests of what is asked before).
    SdlAudio(const std::filesystem::path& soundsDir, Log& log, std::shared_future<void> gate = {});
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

    // Whether the device is open and its sounds loaded, without waiting.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // These wait for the opening to end; for tests and tools, not for the frame loop.
    // Whether a device is open (false: silent).
    bool active() const;
    int loadedSounds() const;
    // Effects playing now on the mixing channels.
    int effectsPlaying() const;

private:
    struct Impl;
    void open(const std::filesystem::path& soundsDir, const std::shared_future<void>& gate);
    void waitOpened() const;
    // Runs `now` on the open device, or `later` on the requests kept until it opens.
    template <class Now, class Later>
    void route(Now&& now, Later&& later);

    Log& log_;
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    std::atomic<bool> ready_{false};
    AudioRequests requests_;
    std::unique_ptr<Impl> impl_;
    std::thread opener_;
};

}  // namespace rt
