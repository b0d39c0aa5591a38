#pragma once
// The one music channel, mixed by us rather than by SDL_mixer's music player so that the
// start position and the number of passes are sample-exact for every file format and the
// volume can go above 1. The game thread calls start/setVolume/stop; the audio thread calls
// mix. Each pass after the first starts at the track's beginning, so a seamless loop stays
// seamless. A start inside the track and a stop fade over one device buffer instead of
// cutting the wave mid-swing. A held channel (the window lost focus) fades out over one
// buffer and then stands still, to fade in where it was when let go.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

namespace rt {

class MusicChannel {
public:
    // Interleaved 16-bit samples in the device's layout; the owner keeps them alive while
    // they may play.
    struct Track {
        const int16_t* samples = nullptr;
        size_t frames = 0;
    };

    explicit MusicChannel(int channels) : channels_(channels > 0 ? channels : 1) {}

    // Replaces what plays. `passes` below 1 plays once; a start beyond the end ends the
    // first pass at once.
    void start(Track track, size_t startFrame, int passes, double volume);
    void setVolume(double volume);
    void stop();
    // Still "playing" while held; a start or stop while held takes effect as usual.
    void hold(bool held);
    bool playing() const;

    // Adds the next stretch of music into `out` (interleaved frames).
    void mix(std::span<int16_t> out);

private:
    // Mixes at most `frames` frames of the current pass; returns how many it took.
    size_t mixSome(std::span<int16_t> out, size_t frames, double gainFrom, double gainTo);

    mutable std::mutex mutex_;
    const int channels_;
    Track track_;
    size_t position_ = 0;
    int passesLeft_ = 0;
    bool stopping_ = false;
    bool held_ = false;
    double volume_ = 1.0;
    double lastVolume_ = 1.0;
};

}  // namespace rt
