/*
 * Defines the game's sound effects and music tracks as code and lists them by name with the
 * function that renders each. An effect fills an Effect with voices and noise bursts, and its
 * render method mixes them in mono and scales them by peak. A track fills a Song with text
 * patterns, which renderTrack plays in stereo and scales by loudness. Noise seeds are fixed
 * numbers, so rendering twice gives the same sound.
 */
#include "SoundCatalog.hpp"

#include <algorithm>
#include <string_view>

#include "SampleBuffer.hpp"
#include "Sequencer.hpp"

namespace soundgen {

namespace {
constexpr int RATE = 44100;
// Decibels below full scale, as a positive number: 3 puts the highest sample at about 0.708.
constexpr double PEAK_DB = 3.0;
// Every track at the same A-weighted loudness, whatever its instruments, so switching
// screens never jumps in level.
constexpr double TRACK_LOUDNESS_DB = -23.0;

// Timbres, kept soft: few upper partials, and those fading first.
const Timbre SINE = {{1.0, 1.0}};
// Each partial is ratio, level and decay per second; with decay 2 a partial is down to 37% after
// half a second.
const Timbre FLUTE = {{1.0, 1.0}, {2.0, 0.25, 2.0}, {3.0, 0.08, 4.0}};
// The ratios are not whole numbers, which gives the metallic ring, and the highest partial fades
// over ten times faster than the lowest.
const Timbre BELL = {{1.0, 1.0, 1.5}, {2.76, 0.45, 6.0}, {5.4, 0.25, 12.0}, {8.93, 0.1, 20.0}};
const Timbre MUSIC_BOX = {{1.0, 1.0, 2.5}, {3.0, 0.3, 9.0}, {5.02, 0.12, 16.0}, {7.1, 0.05, 25.0}};
// No extra decay here, so the tone colour stays the same for as long as a note is held.
const Timbre BRASS = {{1.0, 1.0}, {2.0, 0.55}, {3.0, 0.35}, {4.0, 0.2}, {5.0, 0.12}, {6.0, 0.06}};
const Timbre REED = {{1.0, 1.0}, {3.0, 0.22}, {5.0, 0.08}, {7.0, 0.03}};
const Timbre PLUCK = {{1.0, 1.0, 1.0}, {2.0, 0.5, 4.0}, {3.0, 0.3, 8.0}, {4.0, 0.15, 12.0}};
const Timbre MARIMBA = {{1.0, 1.0, 3.0}, {4.0, 0.35, 18.0}, {9.9, 0.08, 40.0}};
// The last partial lies just beside the fundamental and beats slowly against it, about once a
// second at C4, so held chords keep moving.
const Timbre PAD = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}, {1.004, 0.5}};
// Even the lowest partial falls to 37% in 33 ms, leaving a knock rather than a note, whatever the
// envelope allows.
const Timbre CLACK = {{1.0, 1.0, 30.0}, {1.58, 0.6, 40.0}, {2.31, 0.35, 55.0}};

// A one-shot effect: its tones and noise bursts, mixed into a buffer just long enough.
struct Effect {
    struct Voice {
        Tone tone;
        // Not owned: it must point to a timbre that outlives the effect, such as the constants
        // above, never to a temporary.
        const Timbre* timbre;
        Envelope envelope;
    };
    std::vector<Voice> voices;
    std::vector<NoiseBurst> noises;
    // Sustained sounds sit lower so they do not stand out beside the short ones.
    double peakDb = PEAK_DB;

    // Finds the moment the last voice or burst ends, adds 10 ms and mixes into a one-shot buffer
    // of that length. For click the tone ends at 24 ms, so the buffer is 34 ms long. The scaling
    // comes after the mix, so gains inside an effect only set the balance between its voices;
    // raising them all together changes nothing.
    WavData render() const {
        double length = 0.0;
        for (const Voice& v : voices)
            length = std::max(length, v.tone.start + SampleBuffer::toneLength(v.tone, v.envelope));
        for (const NoiseBurst& n : noises) length = std::max(length, n.start + n.attack + n.length);
        SampleBuffer out(RATE, 1, static_cast<size_t>((length + 0.01) * RATE));
        for (const Voice& v : voices) out.addTone(v.tone, *v.timbre, v.envelope);
        for (const NoiseBurst& n : noises) out.addNoise(n);
        out.normalise(peakDb);
        return out.toWav();
    }
};

double hz(std::string_view note) {
    return noteFrequency(note);
}

// Notes of one timbre in a row: `step` seconds apart, each held `hold`.
std::vector<Effect::Voice> run(std::initializer_list<std::string_view> notes, double step,
                               double hold, const Timbre& timbre, Envelope env, double start = 0.0,
                               double gain = 1.0) {
    std::vector<Effect::Voice> voices;
    double at = start;
    for (std::string_view note : notes) {
        voices.push_back({{at, hold, hz(note), gain}, &timbre, env});
        // With a step of 0 the notes all start at the same time, which is how `together` builds
        // chords.
        at += step;
    }
    return voices;
}

std::vector<Effect::Voice> together(std::initializer_list<std::string_view> notes, double start,
                                    double hold, const Timbre& timbre, Envelope env,
                                    double gain = 1.0) {
    return run(notes, 0.0, hold, timbre, env, start, gain);
}

// Copies the lists one after another into a single list. The order has no effect on timing, since
// each voice carries its own start.
template <typename... Lists>
std::vector<Effect::Voice> join(Lists&&... lists) {
    std::vector<Effect::Voice> all;
    (all.insert(all.end(), lists.begin(), lists.end()), ...);
    return all;
}

WavData click() {
    Effect e;
    // A tone is start, hold, frequency, gain, pan, glide; this one drops from 1500 to 1050 Hz in 4
    // ms.
    e.voices = {{{0.0, 0.004, 1500.0, 1.0, 0.0, 0.7}, &SINE, {0.001, 0.012, 0.0, 0.02}}};
    e.noises = {{0.0, 0.0005, 0.012, 0.25, 0.0, 1500.0, 6000.0, 11}};
    return e.render();
}

WavData chocoTap() {
    Effect e;
    // The drop from 900 to 360 Hz within 50 ms makes the tap; the short burst adds its attack.
    e.voices = {{{0.0, 0.05, 900.0, 1.0, 0.0, 0.4}, &FLUTE, {0.002, 0.04, 0.0, 0.05}}};
    e.noises = {{0.0, 0.001, 0.025, 0.3, 0.0, 800.0, 5000.0, 21}};
    return e.render();
}

// The delay moves tone and burst together and stays in the result as silence at the front, so a
// sound with 12 ms of delay lands just after one without when both are started at once.
WavData kachi(double pitch, double delay, uint32_t seed) {
    Effect e;
    e.voices = {{{delay, 0.01, pitch, 1.0}, &CLACK, {0.0008, 0.02, 0.0, 0.04}}};
    e.noises = {{delay, 0.0005, 0.02, 0.5, 0.0, 2000.0, 9000.0, seed}};
    return e.render();
}

WavData info() {
    const Envelope env{0.003, 0.5, 0.0, 0.4};
    Effect e;
    // The sine run doubles the bell notes an octave lower at 0.3 of their gain, with the same
    // timing; keep the two steps equal or they drift apart.
    e.voices = join(run({"E6", "B6"}, 0.14, 0.35, BELL, env),
                    run({"E5", "B5"}, 0.14, 0.35, SINE, env, 0.0, 0.3));
    return e.render();
}

WavData open() {
    const Envelope env{0.003, 0.35, 0.0, 0.3};
    Effect e;
    // Six notes 0.065 s apart end at 0.325, so the sine pair at 0.39 falls exactly on the next
    // step. A change of step needs a change of that start as well.
    e.voices = join(run({"C5", "E5", "G5", "C6", "E6", "G6"}, 0.065, 0.25, BELL, env),
                    together({"C6", "G6"}, 0.39, 0.5, SINE, {0.01, 0.6, 0.0, 0.4}, 0.4));
    return e.render();
}

WavData buy() {
    const Envelope ding{0.002, 0.4, 0.0, 0.3};
    Effect e;
    // The reed notes sit at 0 and 0.07 s, and the bell chord follows on the next step, 0.14,
    // together with the second noise burst below.
    e.voices = join(run({"B5", "E6"}, 0.07, 0.06, REED, {0.002, 0.05, 0.3, 0.05}, 0.0, 0.5),
                    together({"C7", "E7"}, 0.14, 0.3, BELL, ding, 0.6));
    e.noises = {{0.0, 0.002, 0.06, 0.6, 0.0, 2500.0, 9000.0, 31},
                {0.14, 0.002, 0.25, 0.25, 0.0, 5000.0, 12000.0, 32}};
    return e.render();
}

WavData beep() {
    Effect e;
    e.voices = run({"A3", "F3"}, 0.13, 0.08, REED, {0.006, 0.1, 0.7, 0.03});
    // The reed is held at a sustain of 0.7, so it gets a lower peak, about 0.355 of full scale
    // against the usual 0.708.
    e.peakDb = 9.0;
    return e.render();
}

WavData start() {
    const Envelope env{0.015, 0.2, 0.7, 0.12};
    Effect e;
    // Three pickup notes at 0, 0.1 and 0.2 s lead to the long chord at 0.3, where the low sine and
    // the noise burst enter too. The four starts belong together.
    e.voices = join(run({"G4", "C5", "E5"}, 0.1, 0.08, BRASS, env),
                    together({"G5", "C5", "E5"}, 0.3, 0.7, BRASS, {0.02, 0.5, 0.6, 0.35}, 0.7),
                    together({"C4"}, 0.3, 0.7, SINE, {0.02, 0.5, 0.6, 0.35}, 0.6));
    e.noises = {{0.3, 0.002, 0.5, 0.25, 0.0, 4000.0, 12000.0, 41}};
    return e.render();
}

WavData end() {
    Effect e;
    // The last two values are a vibrato of 28 Hz with depth 0.03, which makes the trill, while the
    // pitch sinks from 2300 to 2116 Hz.
    Tone whistle{0.0, 0.55, 2300.0, 0.7, 0.0, 0.92, 28.0, 0.03};
    // The low bell starts 50 ms in and sounds until 0.95 s, after the whistle has ended at 0.7, so
    // it decides the length of the effect.
    e.voices = {{whistle, &FLUTE, {0.02, 0.3, 0.8, 0.15}},
                {{0.05, 0.1, 98.0, 0.8}, &BELL, {0.004, 0.9, 0.0, 0.8}}};
    return e.render();
}

WavData fin() {
    const Envelope note{0.012, 0.15, 0.6, 0.08};
    Effect e;
    e.voices =
        join(run({"C5", "C5", "C5", "A4", "B4"}, 0.12, 0.09, BRASS, note),
             together({"C5", "E5", "G5", "C6"}, 0.6, 0.9, BRASS, {0.02, 0.6, 0.5, 0.4}, 0.55),
             together({"C3", "C4"}, 0.6, 0.9, SINE, {0.02, 0.6, 0.5, 0.4}, 0.5));
    return e.render();
}

WavData count() {
    Effect e;
    // A single 31 ms tick without noise, short enough to be repeated quickly.
    e.voices = {{{0.0, 0.006, 2000.0, 1.0}, &SINE, {0.001, 0.02, 0.0, 0.025}}};
    return e.render();
}

WavData update() {
    const Envelope env{0.003, 0.3, 0.0, 0.25};
    Effect e;
    // The fifth marimba note starts at 0.3 s; the bell chord and the noise burst follow together
    // at 0.38.
    e.voices = join(run({"G5", "A5", "B5", "D6", "G6"}, 0.075, 0.1, MARIMBA, env),
                    together({"G6", "D7", "B6"}, 0.38, 0.5, BELL, {0.003, 0.6, 0.0, 0.4}, 0.5));
    e.noises = {{0.38, 0.02, 0.5, 0.12, 0.0, 7000.0, 15000.0, 51}};
    return e.render();
}

WavData coin() {
    Effect e;
    // The first note is held 0.06 s and released in 0.01, so it ends just as the second starts at
    // 0.07 and the two never overlap.
    e.voices = join(run({"B5"}, 0.0, 0.06, REED, {0.002, 0.05, 0.6, 0.01}, 0.0, 0.6),
                    run({"E6"}, 0.0, 0.05, REED, {0.002, 0.25, 0.0, 0.3}, 0.07, 0.6));
    // Half of full scale, as the reed is sustained.
    e.peakDb = 6.0;
    return e.render();
}

WavData jajan() {
    const Envelope hit{0.01, 0.1, 0.6, 0.06};
    Effect e;
    e.voices =
        join(together({"Bb4", "D5", "F5"}, 0.0, 0.1, BRASS, hit, 0.5),
             together({"C5", "E5", "G5", "C6"}, 0.18, 0.8, BRASS, {0.015, 0.5, 0.55, 0.4}, 0.5),
             together({"C3"}, 0.18, 0.8, PLUCK, {0.005, 0.8, 0.0, 0.4}, 0.8));
    e.noises = {{0.18, 0.003, 0.6, 0.3, 0.0, 5000.0, 14000.0, 61}};
    return e.render();
}

// The notes of a chord as one arpeggio token per step, `times` over.
std::string arpeggio(std::initializer_list<std::string_view> notes, int times) {
    // Each note is followed by a space, so results can be joined with + and still split into
    // separate tokens.
    std::string out;
    for (int i = 0; i < times; ++i)
        for (std::string_view n : notes) out.append(n).append(" ");
    return out;
}

// Works on whole pattern pieces: repeat("A2 A3", 4) gives eight tokens. The added space keeps one
// copy from running into the next.
std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out.append(text).append(" ");
    return out;
}

// Scales by loudness where effects scale by peak. The scaling has to come before toWav, which
// rounds to 16 bits and clamps.
WavData renderTrack(const Song& song) {
    SampleBuffer out = renderSong(song);
    out.normaliseLoudness(TRACK_LOUDNESS_DB);
    return out.toWav();
}

// Calm and friendly: C major at 100 bpm, 12 bars, a marimba tune over a soft pad.
WavData main1() {
    // A step is 6615 / 44100 = 0.15 s and four make a beat of 0.6 s, hence 100 bpm. Twelve bars of
    // 16 steps are 192 steps, or 28.8 s, and each part below has to fill exactly that.
    Song song{RATE, 6615, {}};
    const Instrument marimba{MARIMBA, {0.003, 0.35, 0.0, 0.25}, 0.6, 0.15, 0.9};
    // Gate 1.0 holds each chord for its full length, so its 0.4 s release overlaps the next one
    // and the pad has no gaps.
    const Instrument pad{PAD, {0.25, 0.8, 0.6, 0.4}, 0.14, -0.2, 1.0};
    const Instrument bass{PLUCK, {0.005, 0.4, 0.2, 0.12}, 0.18, 0.0, 0.8};
    // Drums take only gain and pan from their instrument, so timbre and envelope stay empty.
    const Instrument kit{{}, {}, 0.12, 0.0};
    // Two steps per token make eight tokens a bar: 12 * 8 * 2 = 192 steps. A token too few or too
    // many moves everything after it against the other parts.
    song.parts.push_back({marimba, 2,
                          "E5 - D5 C5 D5 - E5 - | C5 - A4 - - - . . | F5 - E5 D5 C5 - A4 - | "
                          "G4 - - - . . . . | E5 - G5 - E5 D5 C5 - | A5 - G5 - E5 - . . | "
                          "F5 - E5 - D5 - A4 - | B4 - D5 - G5 - . . | A5 - G5 F5 E5 - C5 - | "
                          "D5 - E5 F5 G5 - - - | G5 - E5 - C6 - A5 - | F5 - D5 - B4 - . ."});
    // A token lasts half a bar here, so "C4+E4+G4 -" fills one bar, and the last two bars change
    // chord in the middle.
    song.parts.push_back({pad, 8,
                          "C4+E4+G4 - | A3+C4+E4 - | F3+A3+C4 - | G3+B3+D4 - | "
                          "C4+E4+G4 - | A3+C4+E4 - | D4+F4+A4 - | G3+B3+D4 - | "
                          "F3+A3+C4 - | G3+B3+D4 - | E4+G4+B4 A3+C4+E4 | D4+F4+A4 G3+B3+D4"});
    song.parts.push_back({bass, 4,
                          "C3 . G2 . | A2 . E3 . | F2 . C3 . | G2 . D3 . | C3 . G2 . | A2 . E3 . | "
                          "D3 . A2 . | G2 . D3 . | F2 . C3 . | G2 . D3 . | E3 . A2 . | D3 . G2 ."});
    // The pattern is one bar of 16 steps, so the repeat count must equal the number of bars.
    song.parts.push_back({kit, 1, repeat("k . h . . . h . k . h . . . h .", 12), true});
    return renderTrack(song);
}

// Fast and exciting: A minor at 150 bpm, 16 bars, a brassy lead over a driving bass.
WavData main2() {
    // A step is 0.1 s and a beat 0.4 s, hence 150 bpm; 16 bars make 256 steps, or 25.6 s.
    Song song{RATE, 4410, {}};
    const Instrument lead{BRASS, {0.01, 0.15, 0.6, 0.06}, 0.32, 0.1, 0.85};
    const Instrument arp{PLUCK, {0.002, 0.12, 0.0, 0.06}, 0.16, -0.35, 0.8};
    const Instrument bass{REED, {0.004, 0.1, 0.5, 0.04}, 0.4, 0.0, 0.7};
    const Instrument kit{{}, {}, 0.55, 0.0};
    // Four bars of eight tokens, 64 steps at two steps each. The sections of arpeggio and bass
    // below are 64 steps too, so the order a, a, b, a must be kept the same in all three parts.
    const std::string a =
        "E5 - A5 - B5 C6 B5 A5 | C6 - A5 - F5 - A5 - | B5 - G5 - D5 G5 B5 D6 | "
        "E6 - - - G#5 - B5 - | ";
    const std::string b =
        "F5 - A5 - C6 - A5 - | G5 - B5 - D6 - B5 - | E5 - G5 - B5 - E6 - | "
        "A5 - E5 - C5 - E5 - | ";
    song.parts.push_back({lead, 2, a + a + b + a});
    // Four chords of 4 notes * 4 rounds give 64 tokens of one step. The E chord has G#4 here to
    // match the G#5 in the lead, while the other section uses a plain G4.
    const std::string arpA =
        arpeggio({"A4", "C5", "E5", "C5"}, 4) + arpeggio({"F4", "A4", "C5", "A4"}, 4) +
        arpeggio({"G4", "B4", "D5", "B4"}, 4) + arpeggio({"E4", "G#4", "B4", "G#4"}, 4);
    const std::string arpB =
        arpeggio({"F4", "A4", "C5", "A4"}, 4) + arpeggio({"G4", "B4", "D5", "B4"}, 4) +
        arpeggio({"E4", "G4", "B4", "G4"}, 4) + arpeggio({"A4", "C5", "E5", "C5"}, 4);
    song.parts.push_back({arp, 1, arpA + arpA + arpB + arpA});
    // Each repeat gives eight tokens of two steps, one bar on one root note in octaves.
    const std::string bassA =
        repeat("A2 A3", 4) + repeat("F2 F3", 4) + repeat("G2 G3", 4) + repeat("E2 E3", 4);
    const std::string bassB =
        repeat("F2 F3", 4) + repeat("G2 G3", 4) + repeat("E2 E3", 4) + repeat("A2 A3", 4);
    song.parts.push_back({bass, 2, bassA + bassA + bassB + bassA});
    song.parts.push_back({kit, 1, repeat("k . h . s . h . k k h . s . h h", 16), true});
    return renderTrack(song);
}

// Gentle and story-like: a music-box waltz in C at 90 bpm, 12 bars of 3/4.
WavData main3() {
    // A step is a third of a second and two make a beat, hence 90 bpm. A bar of three beats has 6
    // steps, so 12 bars make 72 steps, or 24 s.
    Song song{RATE, 14700, {}};
    const Instrument box{MUSIC_BOX, {0.002, 0.6, 0.0, 0.5}, 0.5, 0.1, 0.95};
    const Instrument accomp{MUSIC_BOX, {0.002, 0.4, 0.0, 0.35}, 0.22, -0.25, 0.9};
    const Instrument bass{PLUCK, {0.004, 0.6, 0.1, 0.3}, 0.35, 0.0, 0.9};
    song.parts.push_back({box, 1,
                          "E5 - G5 - C6 - | B5 - - - G5 - | A5 - C6 - E6 - | D6 - C6 - A5 - | "
                          "G5 - E5 - G5 - | A5 - F5 - C6 - | B5 - D6 - B5 G5 | C6 - - - . . | "
                          "E6 - D6 - C6 - | A5 - C6 - F5 - | G5 - B5 - D6 - | D6 - B5 - G5 F5"});
    // Rests on the first beat, which is left to the bass, and plays on beats two and three. The
    // chords are followed by "." and not "-", so they are held for 0.3 s only.
    song.parts.push_back({accomp, 1,
                          ". . E4+G4 . E4+G4 . | . . D4+G4 . D4+G4 . | . . C4+E4 . C4+E4 . | "
                          ". . A3+C4 . A3+C4 . | . . E4+G4 . E4+G4 . | . . A3+C4 . A3+C4 . | "
                          ". . D4+F4 . D4+F4 . | . . E4+G4 . E4+G4 . | . . C4+E4 . C4+E4 . | "
                          ". . A3+C4 . A3+C4 . | . . D4+F4 . D4+F4 . | . . B3+D4 . B3+D4 ."});
    // One token per bar: each bass note is held for 2 s * 0.9 = 1.8 s.
    song.parts.push_back({bass, 6, "C3 | G2 | A2 | F2 | C3 | F2 | G2 | C3 | A2 | F2 | G2 | G2"});
    return renderTrack(song);
}
}  // namespace

// Built once, on the first call, and shared by reference from then on. It stores functions, so no
// sound is rendered until an entry's function is called. The flag is true for the three entries
// made by renderTrack and false for the one-shot effects; the two kachi entries use lambdas to fix
// their pitch, delay and seed.
const std::vector<SoundRecipe>& soundCatalog() {
    static const std::vector<SoundRecipe> catalog = {
        {"ClickSound", false, click},
        {"ChocoTapSound", false, chocoTap},
        {"ChocoKachiSound1", false, [] { return kachi(1900.0, 0.0, 71); }},
        {"ChocoKachiSound2", false, [] { return kachi(1250.0, 0.012, 72); }},
        {"InfoSound", false, info},
        {"OpenSound", false, open},
        {"BuySound", false, buy},
        {"BeepSound", false, beep},
        {"StartSound", false, start},
        {"EndSound", false, end},
        {"FinSound", false, fin},
        {"CountSound", false, count},
        {"UpdateSound", false, update},
        {"CoinSound", false, coin},
        {"JajanSound", false, jajan},
        {"Main1Sound", true, main1},
        {"Main2Sound", true, main2},
        {"Main3Sound", true, main3},
    };
    return catalog;
}

}  // namespace soundgen
