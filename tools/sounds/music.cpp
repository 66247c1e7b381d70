// The menu music "main": sixteen bars in C major at 100 beats a minute (38.4 s), written as a loop: every
// note and echo that runs past the last bar wraps onto the first, so the track plays round seamlessly.
#include "sounds.h"

namespace sounds {
namespace {

using namespace synth;

constexpr double kBeat = 0.6; // seconds
constexpr double kBar = 4 * kBeat;

struct Chord {
    int bass;   // MIDI note
    int pad[3]; // close voicing around middle C
};
const Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}},
    Em{40, {55, 59, 64}};
const Chord kBars[16] = {C, Am, F, G, C, Em, F, G, Am, F, C, G, F, G, C, C};

struct Note {
    int bar;
    double beat, beats;
    int midi;
};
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

const Sound kMusic[] = {
    {"bg", "main", mainTheme, 128},
};

} // namespace

std::span<const Sound> musicSounds() {
    return kMusic;
}

} // namespace sounds
