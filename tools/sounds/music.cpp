// The menu music "main": sixteen bars in C major at 100 beats a minute (38.4 s), and the flight levels'
// airy cave tunes "ingame1_1" and "ingame1_3" (24 slow bars each, well over a minute). Every track is
// written as a loop: every note and echo that runs past the last bar wraps onto the first, so the
// track plays round seamlessly.
#include "sounds.h"

#include <algorithm>
#include <cmath>

namespace sounds {
namespace {

using namespace synth;

constexpr double kBeat = 0.6; // seconds
constexpr double kBar = 4 * kBeat;

// One bar's harmony. The pad, the arpeggio and the cave pads read the three tones by index, so
// their order decides both the panning and the arpeggio's shape.
struct Chord {
    int bass;   // MIDI note
    int pad[3]; // close voicing around middle C
};
const Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}},
    Em{40, {55, 59, 64}};
// One chord per bar. The parts below count to 16 by hand, so a longer tune needs this table, each
// part's loop bound and the length in mainTheme changed together.
const Chord kBars[16] = {C, Am, F, G, C, Em, F, G, Am, F, C, G, F, G, C, C};

// Bars and beats count from zero, and beats is the length. For example {2, 1.5, 0.5, 72} starts at
// 2 * 2.4 + 1.5 * 0.6 = 5.7 s and is half a beat, 0.3 s, long.
struct Note {
    int bar;
    double beat, beats;
    int midi;
};
// Bars 0 and 1 have no entry, so the melody enters at 4.8 s. The last note covers only the first
// half of bar 15, which leaves the loop's join to the other parts.
const Note kMelody[] = {
    {2, 0, 1.5, 69},  {2, 1.5, 0.5, 72},  {2, 2, 1, 77},     {2, 3, 1, 76},     {3, 0, 2, 74},
    {3, 2, 1, 71},    {3, 3, 1, 67},      {4, 0, 1.5, 76},   {4, 1.5, 0.5, 79}, {4, 2, 1, 84},
    {4, 3, 0.5, 83},  {4, 3.5, 0.5, 81},  {5, 0, 2, 79},     {5, 2, 1, 76},     {5, 3, 1, 71},
    {6, 0, 1, 81},    {6, 1, 0.5, 79},    {6, 1.5, 0.5, 77}, {6, 2, 1, 76},     {6, 3, 1, 77},
    {7, 0, 3, 74},    {7, 3, 1, 79},      {8, 0, 1.5, 84},   {8, 1.5, 0.5, 83}, {8, 2, 1, 81},
    {8, 3, 1, 76},    {9, 0, 1, 77},      {9, 1, 1, 81},     {9, 2, 1.5, 84},   {9, 3.5, 0.5, 81},
    {10, 0, 1.5, 79}, {10, 1.5, 0.5, 76}, {10, 2, 1, 72},    {10, 3, 1, 76},    {11, 0, 2, 74},
    {11, 2, 2, 79},   {12, 0, 1, 81},     {12, 1, 1, 77},    {12, 2, 1, 72},    {12, 3, 1, 77},
    {13, 0, 1, 79},   {13, 1, 1, 74},     {13, 2, 1, 71},    {13, 3, 1, 74},    {14, 0, 3, 72},
    {14, 3, 1, 76},   {15, 0, 2, 67},
};

// Two notes a bar, 1.2 s apart and 0.72 s long, so each can die away before the next.
void bass(Track& t) {
    for (int b = 0; b < 16; ++b)
        for (int beat : {0, 2})
            addTone(t, b * kBar + beat * kBeat,
                    {.freq = noteHz(kBars[b].bass),
                     .seconds = kBeat * 1.2,
                     .wave = Wave::Triangle,
                     .env = {.attack = 0.01, .decay = 0.4, .sustain = 0.5, .release = 0.2},
                     .volume = 0.42});
}

// Each chord tone gets two voices, at 0.995 and 1.005 times its pitch. The pan spreads the tones
// and parts their voices: the lowest sits at -0.68 and -0.32, the middle at -0.18 and 0.18, the
// highest at 0.32 and 0.68.
void pad(Track& t) {
    for (int b = 0; b < 16; ++b)
        for (int i = 0; i < 3; ++i)
            for (double detune : {-0.06, 0.06}) // two slightly apart voices: a slow chorus
                addTone(t, b * kBar,
                        {.freq = noteHz(kBars[b].pad[i]) * (1 + detune / 12),
                         .seconds = kBar * 0.9,
                         .wave = Wave::Saw,
                         .env = {.attack = 0.35, .decay = 0.5, .sustain = 0.8, .release = 0.6},
                         .volume = 0.045,
                         .pan = (i - 1) * 0.5 + detune * 3,
                         .brightness = 0.08});
}

// The fourth tone is the first an octave up, which gives the pattern its peak: over C the eighth
// notes run 72, 76, 79, 84, 79, 76, 79, 76. Plucks 0 and 4 of a bar are louder, and each pluck
// gets its own seed, 1 to 128.
void arpeggio(Track& t) {
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int b = 0; b < 16; ++b) {
        const Chord& c = kBars[b];
        int tones[4] = {c.pad[0] + 12, c.pad[1] + 12, c.pad[2] + 12, c.pad[0] + 24};
        for (int k = 0; k < 8; ++k)
            addPluck(t, b * kBar + k * kBeat / 2, noteHz(tones[pattern[k]]), k % 4 == 0 ? 0.26 : 0.19,
                     kBeat * 1.5, k % 2 ? 0.35 : -0.35, uint64_t(b * 8 + k + 1));
    }
}

// A sine carries the note and a quiet bell at the same pitch and time marks its start. The factor
// 0.85 shortens the sine, so repeated or neighbouring notes stay apart.
void melody(Track& t) {
    for (const Note& n : kMelody) {
        double at = n.bar * kBar + n.beat * kBeat;
        addTone(t, at,
                {.freq = noteHz(n.midi),
                 .seconds = n.beats * kBeat * 0.85,
                 .wave = Wave::Sine,
                 .env = {.attack = 0.02, .decay = 0.2, .sustain = 0.6, .release = 0.3},
                 .volume = 0.24,
                 .vibrato = 0.12,
                 .pan = 0.1});
        addBell(t, at, noteHz(n.midi), 0.07, 0.5, 0.1);
    }
}

void drums(Track& t) {
    for (int b = 0; b < 16; ++b) {
        double bar = b * kBar;
        for (int beat : {0, 2})
            addTone(t, bar + beat * kBeat,
                    {.freq = 120,
                     .freqEnd = 45,
                     .seconds = 0.08,
                     .env = {.attack = 0.002, .decay = 0.08, .sustain = 0.4, .release = 0.1},
                     .volume = 0.5});
        // Beats count from zero, so these fall between the low tones on 0 and 2. Their seeds run
        // from 201 to 263 and those of the ticks below from 300 to 427, so no two bursts share
        // one.
        for (int beat : {1, 3})
            addNoise(t, bar + beat * kBeat,
                     {.seconds = 0.02,
                      .centre = 1900,
                      .q = 0.9,
                      .env = {.attack = 0.001, .decay = 0.03, .sustain = 0.3, .release = 0.1},
                      .volume = 0.12},
                     uint64_t(200 + b * 4 + beat));
        for (int k = 0; k < 8; ++k)
            addNoise(t, bar + k * kBeat / 2,
                     {.seconds = 0.012,
                      .centre = 8000,
                      .q = 1.2,
                      .env = {.attack = 0.002, .decay = 0.01, .sustain = 0.3, .release = 0.03},
                      .volume = k % 2 ? 0.05 : 0.08,
                      .pan = 0.4},
                     uint64_t(300 + b * 8 + k));
    }
}

// The parts only add to the track, so the echo must come after them all to repeat the whole mix,
// and finish after the echo, which changes the level. The echo's delay is three quarters of a
// beat, 0.45 s.
Track mainTheme() {
    Track t = Track::stereo(16 * kBar, true);
    bass(t);
    pad(t);
    arpeggio(t);
    melody(t);
    drums(t);
    echo(t, kBeat * 0.75, 0.28, 0.22);
    finish(t, 0.85);
    return t;
}

// ---- Cave tunes ---------------------------------------------------------------------------------
// Slow open chords on soft pads, a pentatonic melody of bells that wanders by a fixed seed, drips of
// plucked notes and a long echo: the sound of a big hollow cave.

struct Cave {
    double beat;       // seconds
    // Borrowed, not copied: it must point to at least 8 chords that outlive the caveTune call.
    const Chord* bars; // 8 chords, played three times round
    int scale[5];      // the melody's pentatonic notes (MIDI), an octave above middle C or so
    uint64_t seed;
};

// Builds the tune bar by bar: a bass note and a doubled pad from the chord table, then the
// wandering melody and the drips. Every random choice draws on the one generator, so adding,
// removing or moving a draw changes the tune from there on.
Track caveTune(const Cave& c) {
    const double bar = 4 * c.beat;
    const int bars = 24;
    Track t = Track::stereo(bars * bar, true);
    synth::Noise noise(c.seed);
    // Maps the generator's -1 to 1 onto lo to hi; a draw of 0 gives the midpoint.
    auto uniform = [&](double lo, double hi) { return lo + (noise.next() + 1) / 2 * (hi - lo); };
    int step = 2;
    for (int b = 0; b < bars; ++b) {
        const Chord& ch = c.bars[b % 8];
        addTone(t, b * bar,
                {.freq = noteHz(ch.bass),
                 .seconds = bar * 0.95,
                 .wave = Wave::Sine,
                 .env = {.attack = 0.8, .decay = 0.8, .sustain = 0.7, .release = 1.2},
                 .volume = 0.3});
        for (int i = 0; i < 3; ++i)
            for (double detune : {-0.08, 0.08})
                addTone(t, b * bar,
                        {.freq = noteHz(ch.pad[i]) * (1 + detune / 12),
                         .seconds = bar * 0.95,
                         .wave = Wave::Triangle,
                         .env = {.attack = 1.2, .decay = 0.8, .sustain = 0.8, .release = 1.5},
                         .volume = 0.05,
                         .pan = (i - 1) * 0.6 + detune * 2});
        // The melody rests every fourth bar, so the echo has room.
        if (b % 4 != 3)
            for (int k = 0; k < 4; ++k) {
                // About three beats in ten stay silent. A skipped beat leaves step alone, so the
                // walk resumes from the last note played.
                if (uniform(0, 1) < 0.3) continue;
                // Rounding gives a move of -2 to 2 scale notes, and the clamp keeps the walk
                // within two octaves of five notes each.
                step = std::clamp(step + int(std::lround(uniform(-2.4, 2.4))), 0, 9);
                // Steps 5 to 9 are the same scale an octave up. In cave1, step 7 gives scale[2] +
                // 12 = 74 + 12 = 86.
                int midi = c.scale[step % 5] + 12 * (step / 5);
                double at = b * bar + k * c.beat;
                addBell(t, at, noteHz(midi), 0.12, 2.2, uniform(-0.5, 0.5));
                addTone(t, at,
                        {.freq = noteHz(midi),
                         .seconds = c.beat * 0.9,
                         .wave = Wave::Sine,
                         .env = {.attack = 0.05, .decay = 0.4, .sustain = 0.4, .release = 0.8},
                         .volume = 0.1,
                         .vibrato = 0.08});
            }
        // Drips: high plucks now and then.
        for (int k = 0; k < 2; ++k)
            if (uniform(0, 1) < 0.5)
                addPluck(t, b * bar + uniform(0, 4) * c.beat,
                         noteHz(c.scale[std::clamp(int(uniform(0, 5)), 0, 4)] + 24), 0.08, 1.2,
                         uniform(-0.8, 0.8), c.seed + uint64_t(b * 2 + k));
    }
    // The echo lands on half beats, 1.25 s later in cave1. The filter follows it so that the
    // repeats are softened too, and finish sets the level last.
    echo(t, c.beat * 1.5, 0.45, 0.35);
    lowPass(t, 6000);
    finish(t, 0.8);
    return t;
}

const Chord Dm{38, {57, 62, 65}}, Bb{34, {58, 62, 65}}, Gm{43, {58, 62, 67}}, A7{45, {57, 61, 64}};
// caveTune indexes these tables with b % 8, so each must keep eight chords.
const Chord kCaveBars1[8] = {Am, F, C, G, Am, Em, F, Em};
const Chord kCaveBars3[8] = {Dm, Bb, F, C, Dm, Gm, Bb, A7};

// A beat of 60 / 72 = 0.833 s makes 24 bars last 80 s.
Track cave1() {
    return caveTune({.beat = 60.0 / 72, .bars = kCaveBars1, .scale = {69, 72, 74, 76, 79}, .seed = 11});
}

// Slower than cave1: 96 beats of 0.909 s last about 87.3 s.
Track cave3() {
    return caveTune({.beat = 60.0 / 66, .bars = kCaveBars3, .scale = {62, 65, 67, 69, 72}, .seed = 31});
}

// The table holds the functions, not finished tracks, so a tune is synthesised only when its entry
// is called.
const Sound kMusic[] = {
    {"bg", "main", mainTheme, 128},
    {"bg", "ingame1_1", cave1, 128},
    {"bg", "ingame1_3", cave3, 128},
};

} // namespace

std::span<const Sound> musicSounds() {
    return kMusic;
}

} // namespace sounds
