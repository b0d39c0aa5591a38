#pragma once
// Tracks written as text, one token per step: a note ("C4", "F#5", "Bb3", several joined
// with "+"), "-" to hold the notes before, "." for a rest. Drum parts use "k" kick, "s"
// snare, "h" closed and "o" open hat. The track is exactly its steps long and loops: notes
// still sounding at its end ring on over its start, so the end flows into the beginning.

#include <string>
#include <string_view>
#include <vector>

#include "SampleBuffer.hpp"

namespace soundgen {

struct Instrument {
    Timbre timbre;
    Envelope envelope;
    double gain = 1.0;
    double pan = 0.0;
    double gate = 0.9;  // share of the written length held before the release
};

struct Part {
    Instrument instrument;
    int stepsPerToken = 1;
    std::string pattern;
    bool drums = false;
};

struct Song {
    int rate = 44100;
    int stepFrames = 6615;
    std::vector<Part> parts;
};

// Frequency of a note name; throws std::invalid_argument on a bad one.
double noteFrequency(std::string_view note);
// Tokens of a pattern, split on spaces and bars ("|", ignored).
std::vector<std::string> tokens(std::string_view pattern);
// Steps of the longest part.
size_t songSteps(const Song& song);
// Stereo, songSteps * stepFrames frames long, looping.
SampleBuffer renderSong(const Song& song);

}  // namespace soundgen
