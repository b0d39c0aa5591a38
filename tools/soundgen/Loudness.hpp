#pragma once
// Loudness as the ear hears it: the RMS level after the A-weighting curve (IEC 61672), in
// dB below full scale, so tracks can be brought to even loudness and checked for it. The
// weighting is its standard analog filter (poles at 20.6, 107.7, 737.9 and 12194 Hz), made
// digital pole by pole with the bilinear transform, and 0 dB at 1 kHz.

#include <cstddef>
#include <span>

#include "WavFile.hpp"

namespace soundgen {

// Interleaved samples at full scale 1.0; all channels count alike.
double aWeightedLevelDb(std::span<const float> interleaved, int channels, int rate);
double aWeightedLevelDb(const WavData& wav);
// Plain RMS level of frames [first, first + count), all channels, in dBFS; -200 for
// silence. For reading levels across a stretch of a track.
double rmsLevelDb(const WavData& wav, size_t first, size_t count);

}  // namespace soundgen
