/*
 * Turns songs written as text into a looping stereo buffer. renderSong sizes the buffer by the
 * longest part, then renderPart splits each pattern into tokens, and the position of a token alone
 * decides when it sounds. Pitched tokens go through chord and noteFrequency to addTone, drum
 * letters to addDrum. Bad note names and unknown drum letters throw std::invalid_argument, so a
 * typing error in a pattern stops the rendering.
 */
#include "Sequencer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soundgen {

namespace {
constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C

void addDrum(SampleBuffer& out, char drum, double start, const Instrument& kit, uint32_t seed) {
    const double g = kit.gain;
    switch (drum) {
        case 'k': {
            // A sine that falls from 130 to 45.5 Hz within 0.09 seconds.
            out.addTone({start, 0.09, 130.0, 1.1 * g, kit.pan, 0.35}, {{1.0, 1.0}},
                        {0.002, 0.08, 0.0, 0.06});
            return;
        }
        case 's':
            out.addNoise({start, 0.001, 0.16, 0.5 * g, kit.pan, 900.0, 7000.0, seed});
            out.addTone({start, 0.02, 190.0, 0.35 * g, kit.pan, 0.8}, {{1.0, 1.0}},
                        {0.001, 0.04, 0.0, 0.05});
            return;
        case 'h':
        case 'o':
            // Both hats are the same noise band; only the length differs, 35 ms against 160 ms.
            out.addNoise({start, 0.001, drum == 'h' ? 0.035 : 0.16, 0.25 * g, kit.pan + 0.3, 6000.0,
                          14000.0, seed});
            return;
        default:
            throw std::invalid_argument(std::string("unknown drum ") + drum);
    }
}

// The notes of one token ("C4+E4+G4").
std::vector<double> chord(const std::string& token) {
    std::vector<double> notes;
    size_t from = 0;
    // Runs while `from` equals the size too, so a trailing "+" yields an empty note that
    // noteFrequency rejects. After the last real note `from` is size + 1 and the loop ends.
    while (from <= token.size()) {
        const size_t plus = std::min(token.find('+', from), token.size());
        notes.push_back(noteFrequency(std::string_view(token).substr(from, plus - from)));
        from = plus + 1;
    }
    return notes;
}

void renderPart(SampleBuffer& out, const Part& part, double stepSeconds) {
    const auto list = tokens(part.pattern);
    const double tokenSeconds = stepSeconds * part.stepsPerToken;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& token = list[i];
        // A "-" was already counted by the note before it, in the look-ahead below; at the start
        // of a pattern it is silent.
        if (token == "." || token == "-") continue;
        const double start = static_cast<double>(i) * tokenSeconds;
        size_t held = 1;
        while (i + held < list.size() && list[i + held] == "-") ++held;
        if (part.drums) {
            // Steps by two to skip the "+" between letters: "k+h" plays positions 0 and 2. The
            // seed follows the token index, so hits differ from each other but are the same in
            // each rendering.
            for (size_t k = 0; k < token.size(); k += 2)
                addDrum(out, token[k], start, part.instrument, static_cast<uint32_t>(i + 7));
            continue;
        }
        for (double frequency : chord(token)) {
            // With steps of 0.15 s, two steps per token and gate 0.9, "E5 -" is held for 0.3 * 2 *
            // 0.9 = 0.54 s.
            const Tone tone{start, tokenSeconds * static_cast<double>(held) * part.instrument.gate,
                            frequency, part.instrument.gain, part.instrument.pan};
            out.addTone(tone, part.instrument.timbre, part.instrument.envelope);
        }
    }
}
}  // namespace

double noteFrequency(std::string_view note) {
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G')
        throw std::invalid_argument("bad note " + std::string(note));
    int semitone = SEMITONES[note[0] - 'A'];
    size_t at = 1;
    if (note[at] == '#' || note[at] == 'b') semitone += note[at++] == '#' ? 1 : -1;
    // The length is tested first, so for "C#" the missing octave digit is never read.
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8')
        throw std::invalid_argument("bad note " + std::string(note));
    // MIDI numbering: C4 is 12 * 5 + 0 = 60 and A4 is 69, the 440 Hz reference. Flats and sharps
    // may cross an octave, so Cb4 gives 59, the same as B3.
    const int midi = 12 * (note[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<std::string> tokens(std::string_view pattern) {
    std::vector<std::string> list;
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t start = pattern.find_first_not_of(" |\n", at);
        // Trailing separators end the loop here, so no empty token is produced.
        if (start == std::string_view::npos) break;
        const size_t stop = std::min(pattern.find_first_of(" |\n", start), pattern.size());
        list.emplace_back(pattern.substr(start, stop - start));
        at = stop;
    }
    return list;
}

// Counted in steps, not tokens, as parts differ in stepsPerToken. A shorter part is not repeated;
// it stays silent for the rest.
size_t songSteps(const Song& song) {
    size_t steps = 0;
    for (const Part& part : song.parts)
        steps = std::max(steps, tokens(part.pattern).size() * part.stepsPerToken);
    return steps;
}

SampleBuffer renderSong(const Song& song) {
    const size_t frames = songSteps(song) * static_cast<size_t>(song.stepFrames);
    SampleBuffer out(song.rate, 2, frames, true);
    const double stepSeconds = static_cast<double>(song.stepFrames) / song.rate;
    for (const Part& part : song.parts) renderPart(out, part, stepSeconds);
    return out;
}

}  // namespace soundgen
