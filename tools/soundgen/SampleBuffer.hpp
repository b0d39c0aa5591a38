#pragma once
// A floating-point mix buffer and the few voices our sounds are made of: additive tones with
// an ADSR envelope (pitch glide and vibrato optional) and filtered noise bursts. Every voice
// starts and ends at zero level, so nothing clicks. A looping buffer is a circle: what sounds
// past its end carries on from its start, as it does when the track plays round again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WavFile.hpp"

namespace soundgen {

// One sine component of a timbre: frequency ratio to the note, level, and an extra decay
// per second (upper partials of plucked and struck sounds die first).
struct Partial {
    double ratio = 1.0;
    double level = 1.0;
    double decay = 0.0;
};
using Timbre = std::vector<Partial>;

// Times in seconds; `sustain` is a level 0..1.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;
};

struct Tone {
    double start = 0.0;
    double hold = 0.1;  // from start to the release
    double frequency = 440.0;
    double gain = 1.0;
    double pan = 0.0;    // -1 left .. 1 right
    double glide = 1.0;  // frequency ratio reached at the release
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // as a frequency ratio
};

struct NoiseBurst {
    double start = 0.0;
    double attack = 0.001;
    double length = 0.05;  // decays to silence over this time
    double gain = 1.0;
    double pan = 0.0;
    double lowCut = 200.0;    // Hz
    double highCut = 8000.0;  // Hz
    uint32_t seed = 1;
};

class SampleBuffer {
public:
    SampleBuffer(int rate, int channels, size_t frames, bool looping = false);

    void addTone(const Tone& tone, const Timbre& timbre, const Envelope& envelope);
    void addNoise(const NoiseBurst& burst);
    // Scales the whole buffer so its peak sits at `peakDb` below full scale.
    void normalise(double peakDb);
    // Scales the whole buffer so its A-weighted level is `levelDb` dBFS.
    void normaliseLoudness(double levelDb);

    double peak() const;
    size_t frames() const { return frames_; }
    int rate() const { return rate_; }
    WavData toWav() const;

    // The time a tone sounds, release included.
    static double toneLength(const Tone& tone, const Envelope& envelope) {
        return tone.hold + envelope.release;
    }

private:
    void addFrame(size_t frame, double value, double pan);

    int rate_;
    int channels_;
    size_t frames_;
    bool looping_;
    std::vector<float> data_;
};

}  // namespace soundgen
