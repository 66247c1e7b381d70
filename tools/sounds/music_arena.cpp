// The arenas' music "ingame2_1": eight bars in A minor at 132 beats a minute (14.5 s), tense and
// bright: a driving eighth-note bass, a high arpeggio that climbs each bar, stabs on the off-beats
// and a busy kit. Written as a loop, like the menu's: what runs past the end wraps onto the start.
#include "sounds.h"

namespace sounds {
namespace {

using namespace synth;

constexpr double kBeat = 60.0 / 132;
// These names also occur in the menu music with other values, and kBars is an array there. The
// unnamed namespaces keep the two sets apart, so the files can't simply be merged.
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
    int root;     // MIDI bass note
    int tones[3]; // the arpeggio's notes
};
// The last bar's chord, with its G sharp (68), pulls back to the A minor of bar 0 when the loop
// comes round. Raising kBars without adding chords still compiles, but the new bars would be
// filled with zeros.
const Chord kChords[kBars] = {{45, {69, 72, 76}}, {41, {69, 72, 77}}, {43, {67, 71, 74}}, {40, {68, 71, 76}},
                              {45, {69, 72, 76}}, {38, {69, 74, 77}}, {40, {68, 71, 74}}, {40, {68, 71, 76}}};

// Notes 3 and 7 jump an octave, so bar 0 runs 45, 45, 45, 57 twice. Each lasts 0.205 s of its
// 0.227 s slot, which keeps the line detached.
void bass(Track& t) {
    for (int b = 0; b < kBars; ++b)
        for (int k = 0; k < 8; ++k)
            addTone(t, b * kBar + k * kBeat / 2,
                    {.freq = noteHz(kChords[b].root + (k == 3 || k == 7 ? 12 : 0)),
                     .seconds = kBeat * 0.45,
                     .wave = Wave::Square,
                     .env = {.attack = 0.005, .decay = 0.12, .sustain = 0.4, .release = 0.06},
                     .volume = 0.16});
}

void arpeggio(Track& t) {
    for (int b = 0; b < kBars; ++b)
        for (int k = 0; k < 16; ++k) {
            // Turns each group of four sixteenths into tones 0, 1, 2, 1. With the octave lift in
            // the second half, bar 0 plays 69, 72, 76, 72 twice and then 81, 84, 88, 84 twice.
            int step = k % 4 == 3 ? 1 : k % 4;
            int octave = k < 8 ? 0 : 12;
            addTone(t, b * kBar + k * kBeat / 4,
                    {.freq = noteHz(kChords[b].tones[step] + octave),
                     .seconds = kBeat * 0.22,
                     .wave = Wave::Triangle,
                     .env = {.attack = 0.003, .decay = 0.08, .sustain = 0.3, .release = 0.05},
                     .volume = 0.12,
                     .pan = k % 2 ? 0.35 : -0.35});
        }
}

// The whole chord sounds at once, an octave below the arpeggio, halfway between beats. Three
// voices add up, hence the low volume of each.
void stabs(Track& t) {
    for (int b = 0; b < kBars; ++b)
        for (double beat : {1.5, 3.5})
            for (int i = 0; i < 3; ++i)
                addTone(t, b * kBar + beat * kBeat,
                        {.freq = noteHz(kChords[b].tones[i] - 12),
                         .seconds = kBeat * 0.3,
                         .wave = Wave::Saw,
                         .env = {.attack = 0.004, .decay = 0.1, .sustain = 0.3, .release = 0.08},
                         .volume = 0.05});
}

void drums(Track& t) {
    for (int b = 0; b < kBars; ++b) {
        double bar = b * kBar;
        for (int beat = 0; beat < 4; ++beat)
            addTone(t, bar + beat * kBeat,
                    {.freq = 55,
                     .seconds = 0.12,
                     .wave = Wave::Sine,
                     .env = {.attack = 0.001, .decay = 0.1, .sustain = 0.1, .release = 0.05},
                     .volume = 0.5});
        for (int beat : {1, 3})
            addNoise(t, bar + beat * kBeat,
                     {.seconds = 0.08,
                      .centre = 1800,
                      .q = 0.8,
                      .env = {.attack = 0.001, .decay = 0.06, .sustain = 0.2, .release = 0.08},
                      .volume = 0.22},
                     uint64_t(500 + b * 4 + beat));
        // The louder tick is the third of each four, halfway through the beat, where the stabs
        // also fall. Seeds 700 to 827 stay clear of the 501 to 531 used above, so each burst
        // differs.
        for (int k = 0; k < 16; ++k)
            addNoise(t, bar + k * kBeat / 4,
                     {.seconds = 0.01,
                      .centre = 9000,
                      .q = 1.4,
                      .env = {.attack = 0.001, .decay = 0.008, .sustain = 0.2, .release = 0.02},
                      .volume = k % 4 == 2 ? 0.09 : 0.045,
                      .pan = 0.3},
                     uint64_t(700 + b * 16 + k));
    }
}

// As in the menu theme, the echo needs the complete mix and finish has to follow it. The delay is
// three quarters of a beat, about 0.34 s.
Track arenaTheme() {
    Track t = Track::stereo(kBars * kBar, true);
    bass(t);
    arpeggio(t);
    stabs(t);
    drums(t);
    echo(t, kBeat * 0.75, 0.22, 0.18);
    finish(t, 0.85);
    return t;
}

const Sound kArenaMusic[] = {
    {"bg", "ingame2_1", arenaTheme, 128},
};

} // namespace

// The span refers to the static table, so it stays valid for the whole run and callers need not
// copy it.
std::span<const Sound> arenaMusic() {
    return kArenaMusic;
}

} // namespace sounds
