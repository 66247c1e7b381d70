// The sounds of the story opening and the end scene, straight under audio/mp3/trailer/: the opening's
// calm theme and the soft key clicks that go with the typed lines.
#include "recipes.h"
#include "sounds.h"

#include <cmath>

namespace sounds {
namespace {

using namespace synth;

// A calm, wondering theme in D, 24 bars at 64 beats a minute: exactly 90 s, so it loops over the
// whole opening. Slow pads under a music-box melody that keeps asking and half answering; the pads of
// the last bar lead back into the first, and every tail wraps over the loop point.
Track bgPreamble() {
    const double beat = 60.0 / 64, bar = 4 * beat;
    constexpr int kBars = 24;
    Track t = Track::stereo(kBars * bar, true);
    // Chords as MIDI notes: D, Bm, G, A, then the same with a wondering Em in place of A.
    const int chords[8][3] = {{50, 57, 62}, {47, 54, 62}, {43, 55, 62}, {45, 57, 61},
                              {50, 57, 66}, {47, 54, 62}, {40, 55, 59}, {45, 57, 64}};
    for (int b = 0; b < kBars; ++b) {
        const int* c = chords[b % 8];
        for (int i = 0; i < 3; ++i)
            addTone(t, b * bar,
                    {.freq = noteHz(c[i]),
                     .seconds = bar * 0.92,
                     .wave = Wave::Triangle,
                     .env = {.attack = 0.9, .decay = 0.6, .sustain = 0.7, .release = 1.2},
                     .volume = 0.06,
                     .vibrato = 0.05,
                     .pan = (i - 1) * 0.4,
                     .brightness = 0.2});
        // A slow arpeggio, one note a beat, high and quiet.
        for (int k = 0; k < 4; ++k)
            addPluck(t, b * bar + k * beat, noteHz(c[(k + b) % 3] + 12), 0.08, beat * 1.5, k % 2 ? 0.3 : -0.3,
                     uint64_t(b * 4 + k + 11));
    }
    // The melody: a phrase of two bars, varied over the eight-bar cycle, silent in every fourth pair of
    // bars so the pads breathe.
    const int phrases[4][6] = {{74, 76, 78, 76, 74, 69},
                               {71, 74, 76, 74, 71, 69},
                               {67, 71, 74, 73, 71, 69},
                               {69, 73, 76, 74, 73, 74}};
    const double at[6] = {0, 1, 2, 3.5, 4, 6}, len[6] = {1, 1, 1.5, 0.5, 2, 2};
    for (int p = 0; p < kBars / 2; ++p) {
        if (p % 4 == 3) continue;
        const int* m = phrases[p % 4];
        for (int i = 0; i < 6; ++i) {
            double start = p * 2 * bar + at[i] * beat;
            addBell(t, start, noteHz(m[i]), 0.08, 1.6, 0.15);
            addTone(t, start,
                    {.freq = noteHz(m[i]),
                     .seconds = len[i] * beat * 0.9,
                     .wave = Wave::Sine,
                     .env = {.attack = 0.08, .decay = 0.3, .sustain = 0.5, .release = 0.5},
                     .volume = 0.12,
                     .vibrato = 0.12,
                     .pan = 0.1});
        }
    }
    echo(t, beat * 0.75, 0.3, 0.25);
    lowPass(t, 6000);
    finish(t, 0.8);
    return t;
}

// Soft key clicks at a quick, uneven pace: one second and a half that loops without a seam.
Track typingKeyboard() {
    Track t = Track::mono(1.5, true);
    const double times[] = {0.0, 0.09, 0.2, 0.28, 0.4, 0.51, 0.6, 0.72, 0.8, 0.93, 1.02, 1.13, 1.26, 1.37};
    int k = 0;
    for (double at : times) {
        double pitch = 1900 + 350 * std::sin(k * 1.7);
        addNoise(t, at,
                 {.seconds = 0.005, .centre = pitch, .q = 1.8, .env = hit(0.006, 0.03), .volume = 0.35},
                 40 + uint64_t(k));
        addTone(t, at,
                {.freq = 180.0 + 25 * (k % 4), .seconds = 0.012, .env = hit(0.012, 0.03), .volume = 0.15});
        ++k;
    }
    lowPass(t, 5000);
    finish(t, 0.5); // under the text, never over it
    return t;
}

const Sound kOpening[] = {
    {"trailer", "bg_preamble", bgPreamble, 112},
    {"trailer", "typing_keyboard", typingKeyboard},
};

} // namespace

std::span<const Sound> openingSounds() {
    return kOpening;
}

} // namespace sounds
