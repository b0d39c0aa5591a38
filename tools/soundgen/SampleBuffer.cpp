/*
 * Mixes synthesised tones and noise bursts into one float buffer and turns the sum into 16-bit
 * samples. Each voice works out its samples one by one and hands them to addFrame, which adds them
 * to what is there and deals with panning and with frames past the end. The sum may exceed full
 * scale while voices are being added, so levels are set afterwards, by normalise or
 * normaliseLoudness, and toWav comes last because it clamps.
 */
#include "SampleBuffer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Loudness.hpp"

namespace soundgen {

namespace {
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Envelope level at `t` seconds after the start of a tone released at `hold`.
double envelopeAt(const Envelope& env, double t, double hold) {
    // The level while the tone is held, kept apart so that the release can start from held(hold).
    // A tone let go in the middle of its attack then fades from the level it had reached, without
    // a jump.
    auto held = [&env](double at) {
        if (at < env.attack) {
            const double x = at / env.attack;
            // Smooth S-curve from 0 to 1 with no slope at either end; a quarter of the way in, the
            // level is about 0.16.
            return x * x * (3.0 - 2.0 * x);
        }
        // `decay` is a time constant, not a full duration: after that many seconds 37% of the way
        // down to sustain is still left. Zero drops to sustain at once.
        const double fall = env.decay > 0.0 ? std::exp(-(at - env.attack) / env.decay) : 0.0;
        return env.sustain + (1.0 - env.sustain) * fall;
    };
    if (t < hold) return held(t);
    if (env.release <= 0.0) return 0.0;
    // Capped at 1 because the squared fall below would rise again beyond it. Halfway through the
    // release a quarter of the level remains.
    const double x = std::min((t - hold) / env.release, 1.0);
    return held(hold) * (1.0 - x) * (1.0 - x);
}

// A deterministic white-noise source.
class Noise {
public:
    // A state of zero would stay zero under shifts and xors, giving silence, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Share of the distance to the input that a one-pole low-pass covers per sample: at 44100 Hz about
// 0.68 for 8000 Hz and 0.03 for 200 Hz.
double onePoleCoefficient(double cutoff, int rate) {
    return 1.0 - std::exp(-TWO_PI * cutoff / rate);
}
}  // namespace

SampleBuffer::SampleBuffer(int rate, int channels, size_t frames, bool looping)
    : rate_(rate),
      channels_(channels),
      frames_(frames),
      looping_(looping),
      data_(frames * channels, 0.0f) {}

void SampleBuffer::addFrame(size_t frame, double value, double pan) {
    if (frame >= frames_) {
        // A looping buffer of 100 frames puts frame 105 on frame 5; a one-shot drops it. The zero
        // check keeps the modulo from dividing by zero.
        if (!looping_ || frames_ == 0) return;
        frame %= frames_;
    }
    if (channels_ == 1) {
        data_[frame] += static_cast<float>(value);
        return;
    }
    // Constant-power pan.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    // Centre gives both sides 0.707, and pan -1 gives the left side everything. Samples lie in
    // left-right pairs, so any channel count other than 1 is treated as stereo.
    data_[frame * 2] += static_cast<float>(value * std::cos(angle));
    data_[frame * 2 + 1] += static_cast<float>(value * std::sin(angle));
}

namespace {
// One partial as a rotating phasor: cheaper than a sine call per sample, and exact enough
// for a few seconds when renormalised now and then.
struct Phasor {
    double re = 1.0;
    double im = 0.0;
    double stepRe = 1.0;
    double stepIm = 0.0;
    double ratio = 1.0;
    double level = 0.0;
    double fade = 1.0;

    void setFrequency(double frequency, int rate) {
        stepRe = std::cos(TWO_PI * frequency / rate);
        stepIm = std::sin(TWO_PI * frequency / rate);
    }
    double next() {
        // Read before the rotation, so the first sample is sin(0) = 0 and the partial starts
        // without a step.
        const double value = level * im;
        const double r = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = r;
        level *= fade;
        return value;
    }
    void renormalise() {
        const double norm = std::sqrt(re * re + im * im);
        re /= norm;
        im /= norm;
    }
};
}  // namespace

void SampleBuffer::addTone(const Tone& tone, const Timbre& timbre, const Envelope& envelope) {
    const auto first = static_cast<size_t>(std::llround(tone.start * rate_));
    const auto count = static_cast<size_t>(toneLength(tone, envelope) * rate_);
    // Highest frequency the tone can reach. A glide below 1 only falls, so the starting frequency
    // counts then.
    const double top = tone.frequency * std::max(tone.glide, 1.0) * (1.0 + tone.vibratoDepth);
    std::vector<Phasor> partials;
    for (const Partial& p : timbre) {
        // Partials near half the sample rate would fold back as false low tones, so those from
        // 19845 Hz up (at 44100) are left out.
        if (p.ratio * top >= 0.45 * rate_) continue;
        Phasor phasor;
        phasor.ratio = p.ratio;
        phasor.level = p.level;
        phasor.fade = std::exp(-p.decay / rate_);
        phasor.setFrequency(p.ratio * tone.frequency, rate_);
        partials.push_back(phasor);
    }
    const bool bending = tone.glide != 1.0 || tone.vibratoDepth != 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        if (bending) {
            // The glide is even in pitch, not in hertz: 900 Hz with glide 0.4 passes 569 Hz
            // halfway and stays at 360 Hz through the release.
            const double sweep = std::pow(tone.glide, std::min(t / std::max(tone.hold, 1e-6), 1.0));
            const double vibrato = 1.0 + tone.vibratoDepth * std::sin(TWO_PI * tone.vibratoHz * t);
            // Only the step per sample changes; the phase runs on, so bending causes no clicks.
            for (Phasor& p : partials)
                p.setFrequency(p.ratio * tone.frequency * sweep * vibrato, rate_);
        }
        double value = 0.0;
        for (Phasor& p : partials) value += p.next();
        if ((i & 1023) == 0)
            for (Phasor& p : partials) p.renormalise();
        addFrame(first + i, value * tone.gain * envelopeAt(envelope, t, tone.hold), tone.pan);
    }
}

void SampleBuffer::addNoise(const NoiseBurst& burst) {
    Noise noise(burst.seed);
    const double low = onePoleCoefficient(burst.highCut, rate_);
    const double high = onePoleCoefficient(burst.lowCut, rate_);
    const auto first = static_cast<size_t>(std::llround(burst.start * rate_));
    const auto count = static_cast<size_t>((burst.attack + burst.length) * rate_);
    double lowState = 0.0;
    double highState = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // Low-pass at highCut first; taking away a second low-pass at lowCut leaves the band
        // between the two.
        lowState += low * (noise.next() - lowState);
        highState += high * (lowState - highState);
        const double band = lowState - highState;
        const double level = t < burst.attack
                                 ? t / burst.attack
                                 : std::pow(1.0 - (t - burst.attack) / burst.length, 3.0);
        addFrame(first + i, band * burst.gain * level, burst.pan);
    }
}

double SampleBuffer::peak() const {
    double top = 0.0;
    for (float v : data_) top = std::max(top, static_cast<double>(std::fabs(v)));
    return top;
}

void SampleBuffer::normalise(double peakDb) {
    const double top = peak();
    if (top <= 0.0) return;
    // `peakDb` counts downwards from full scale, so 3 means a peak of 0.708, unlike the signed
    // level that normaliseLoudness takes.
    const double scale = std::pow(10.0, -peakDb / 20.0) / top;
    for (float& v : data_) v = static_cast<float>(v * scale);
}

void SampleBuffer::normaliseLoudness(double levelDb) {
    const double now = aWeightedLevelDb(data_, channels_, rate_);
    if (now <= -200.0) return;
    const double scale = std::pow(10.0, (levelDb - now) / 20.0);
    for (float& v : data_) v = static_cast<float>(v * scale);
}

WavData SampleBuffer::toWav() const {
    WavData wav;
    wav.rate = rate_;
    wav.channels = channels_;
    wav.samples.reserve(data_.size());
    for (float v : data_) {
        const double scaled = std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0;
        wav.samples.push_back(static_cast<int16_t>(std::lround(scaled)));
    }
    return wav;
}

}  // namespace soundgen
