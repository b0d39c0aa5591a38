#include "Loudness.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace soundgen {

namespace {
// The curve's own offset: the analog filter alone is -2.0 dB at 1 kHz.
constexpr double GAIN_AT_1KHZ_DB = 2.0;

// The high poles are warped to match the curve at 8 kHz rather than at the pole itself, so
// the weighting holds within 0.2 dB up to 8 kHz (0.6 dB at 10 kHz) even at 44.1 kHz.
constexpr double HIGH_MATCH_HZ = 8000.0;

// One first-order section, high- or low-pass, from its analog pole.
class Section {
public:
    Section(double poleHz, bool highPass, int rate) {
        const double matchHz = highPass ? poleHz : HIGH_MATCH_HZ;
        const double k = std::tan(std::numbers::pi * matchHz / rate) * poleHz / matchHz;
        const double norm = 1.0 / (1.0 + k);
        a1_ = (k - 1.0) * norm;
        if (highPass) {
            b0_ = norm;
            b1_ = -norm;
        } else {
            b0_ = k * norm;
            b1_ = k * norm;
        }
    }
    double step(double x) {
        const double y = b0_ * x + b1_ * x1_ - a1_ * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1.0, b1_ = 0.0, a1_ = 0.0;
    double x1_ = 0.0, y1_ = 0.0;
};

std::vector<Section> aWeighting(int rate) {
    return {{20.6, true, rate},  {20.6, true, rate},     {107.7, true, rate},
            {737.9, true, rate}, {12194.0, false, rate}, {12194.0, false, rate}};
}

double toDb(double meanSquare) {
    return meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) : -200.0;
}
}  // namespace

double aWeightedLevelDb(std::span<const float> interleaved, int channels, int rate) {
    if (channels <= 0 || interleaved.empty()) return -200.0;
    double sum = 0.0;
    for (int c = 0; c < channels; ++c) {
        std::vector<Section> filter = aWeighting(rate);
        for (size_t i = static_cast<size_t>(c); i < interleaved.size();
             i += static_cast<size_t>(channels)) {
            double v = interleaved[i];
            for (Section& s : filter) v = s.step(v);
            sum += v * v;
        }
    }
    return toDb(sum / static_cast<double>(interleaved.size())) + GAIN_AT_1KHZ_DB;
}

double aWeightedLevelDb(const WavData& wav) {
    std::vector<float> samples(wav.samples.size());
    std::transform(wav.samples.begin(), wav.samples.end(), samples.begin(),
                   [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return aWeightedLevelDb(samples, wav.channels, wav.rate);
}

double rmsLevelDb(const WavData& wav, size_t first, size_t count) {
    const size_t channels = static_cast<size_t>(std::max(wav.channels, 1));
    const size_t end = std::min(first + count, wav.frames());
    if (first >= end) return -200.0;
    double sum = 0.0;
    for (size_t i = first * channels; i < end * channels; ++i) {
        const double v = wav.samples[i] / 32768.0;
        sum += v * v;
    }
    return toDb(sum / static_cast<double>((end - first) * channels));
}

}  // namespace soundgen
