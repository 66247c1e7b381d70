#pragma once
// Recipe pieces more than one table of sounds uses.
#include <cstdint>
#include <vector>

#include "synth.h"

namespace sounds {

// A struck sound's envelope: at once to full, then down over `decay` to a low sustain.
synth::Envelope hit(double decay, double release = 0.05);
// A dull blow: a falling tone from `from` to `to` Hz with a burst of crunch.
synth::Track thud(double seconds, double from, double to, double crunch);
// Deep rumbling with crumbles of rock, `strength` 0 to 1.
synth::Track rumble(double seconds, double strength, uint64_t seed);

// ---- Cartoon voices, chirps and the chapters' songs (trailer.cpp) ----

// A vowel by its first two formants (Hz).
struct Vowel {
    double f1, f2;
};
constexpr Vowel kA{750, 1200}, kI{300, 2300}, kO{450, 850}, kU{320, 800}, kE{500, 1750};
// One voiced syllable: a pitch gliding from `from` to `to` Hz, its vowel moving from `v0` to `v1`,
// made of the harmonics of the pitch weighted by the formants, with a breath of noise at its start.
struct Syllable {
    double start, seconds;
    double from, to;
    Vowel v0, v1;
    double volume = 0.5;
    double breath = 0; // the "h" before it, 0..1
};
// Syllables mixed into one finished mono track of `seconds`.
synth::Track voice(double seconds, const std::vector<Syllable>& syllables);
// A bird's chirp: a quick sine sweep from `from` to `to` Hz at `at` seconds.
void addChirp(synth::Track& t, double at, double from, double to, double volume);

struct Note {
    double beat, beats;
    int midi;
};
// Chords of one bar each: a bass note and three pad notes.
struct Bar {
    int bass, pad[3];
};
// A looping song: one chord per bar (bass on beats 1 and 3, a pad), the melody over it; warm: slow
// pads and no plucked arpeggio or birdsong.
synth::Track song(const std::vector<Bar>& bars, const std::vector<Note>& melody, double beat, bool warm);

} // namespace sounds
