// The sounds of the story's last days. Chapter 9 (audio/mp3/trailer/9/): the bright theme of the
// chicks' first flights, the wood's danger theme among the predators, the chicks' chirps, an
// "oh-oh" and a "woo-hoo". Chapter 10 (trailer/10/): the theme of setting off with the flock, the
// flock's calls, and the homecoming song "bg_endgame", long and gentle, which plays on under the end
// scene and the credits. Growls, sighs and the predators' ends are the night's and the catalogue's.
#include "recipes.h"
#include "sounds.h"

#include <random>
#include <string_view>

namespace sounds {
namespace {

using namespace synth;

Track fromTable(std::span<const Sound> table, const char* name) {
    for (const Sound& s : table)
        if (std::string_view(s.name) == name) return s.make();
    return Track::mono(0.1);
}

// First flights: a bright, bouncing tune in G at 104 beats a minute, the birds answering.
Track lessonsTheme() {
    const Bar G{43, {59, 62, 67}}, C{48, {60, 64, 67}}, D{50, {57, 62, 66}}, Em{40, {59, 64, 67}};
    std::vector<Note> m = {{0, 1, 74},  {1, 1, 76},  {2, 2, 79},  {4, 1, 76},  {5, 1, 74},
                           {6, 2, 72},  {8, 1, 71},  {9, 1, 74},  {10, 2, 79}, {12, 3, 78},
                           {15, 1, 74}, {16, 1, 76}, {17, 1, 79}, {18, 2, 83}, {20, 2, 81},
                           {22, 2, 79}, {24, 1, 76}, {25, 1, 78}, {26, 2, 79}, {28, 4, 79}};
    return song({G, C, D, G, Em, C, D, G}, m, 60.0 / 104, false);
}

// Predators all around: a tense tune in C minor at 120 beats a minute with low stabs.
Track dangerTheme() {
    const Bar Cm{36, {60, 63, 67}}, Ab{44, {60, 63, 68}}, G{43, {59, 62, 67}}, Fm{41, {60, 65, 68}};
    std::vector<Note> m = {{0, 1.5, 72},  {1.5, 0.5, 71},  {2, 2, 72},     {4, 1, 75},  {5, 1, 74},
                           {6, 2, 72},    {8, 1.5, 68},    {9.5, 0.5, 67}, {10, 2, 68}, {12, 4, 67},
                           {16, 1.5, 72}, {17.5, 0.5, 74}, {18, 2, 75},    {20, 2, 77}, {22, 2, 75},
                           {24, 2, 74},   {26, 2, 71},     {28, 4, 72}};
    Track t = song({Cm, Ab, Fm, G, Cm, Ab, G, Cm}, m, 0.5, true);
    for (int k = 0; k < 32; k += 2)
        addTone(t, k * 0.5,
                {.freq = 65, .freqEnd = 50, .seconds = 0.15, .env = hit(0.12, 0.06), .volume = 0.35});
    finish(t, 0.85);
    return t;
}

// Setting off: a broad, hopeful tune in F at 88 beats a minute.
Track departureTheme() {
    const Bar F{41, {57, 60, 65}}, Bb{46, {58, 62, 65}}, C{48, {60, 64, 67}}, Dm{38, {57, 62, 65}};
    std::vector<Note> m = {{0, 2, 72},  {2, 1, 74},  {3, 1, 76},  {4, 3, 77},  {7, 1, 76},  {8, 2, 74},
                           {10, 2, 72}, {12, 4, 69}, {16, 2, 70}, {18, 1, 72}, {19, 1, 74}, {20, 3, 76},
                           {23, 1, 74}, {24, 2, 72}, {26, 2, 76}, {28, 4, 77}};
    return song({F, Bb, C, F, Dm, Bb, C, F}, m, 60.0 / 88, false);
}

// Home at last: a gentle song in D at 80 beats a minute, 24 bars (72 s) in three verses that differ,
// so that it stays pleasant under the end scene and the long roll of the credits.
Track homecoming() {
    const Bar D{38, {57, 62, 66}}, G{43, {59, 62, 67}}, A{45, {57, 61, 64}}, Bm{47, {59, 62, 66}},
        Em{40, {59, 64, 67}};
    const std::vector<Bar> verse = {D, G, A, D, Bm, G, Em, A};
    std::vector<Bar> bars;
    for (int v = 0; v < 3; ++v)
        bars.insert(bars.end(), verse.begin(), verse.end());
    const std::vector<Note> a = {{0, 2, 74},  {2, 1, 76},  {3, 1, 78},  {4, 3, 79},  {7, 1, 78},
                                 {8, 2, 76},  {10, 2, 73}, {12, 4, 74}, {16, 2, 71}, {18, 2, 74},
                                 {20, 2, 79}, {22, 2, 78}, {24, 3, 76}, {27, 1, 74}, {28, 4, 73}};
    std::vector<Note> m;
    for (int v = 0; v < 3; ++v)
        for (Note n : a) {
            n.beat += v * 32;
            // The second verse sings an octave lower and softer in its middle, the third goes up at
            // its end and comes back down to lead into the first again.
            if (v == 1 && n.beat >= 40 && n.beat < 56) n.midi -= 12;
            if (v == 2 && n.beat >= 84) n.midi += n.beat < 92 ? 5 : 0;
            m.push_back(n);
        }
    return song(bars, m, 0.75, false);
}

// The chicks calling: small high chirps tumbling over each other.
Track chimcon2() {
    Track t = Track::mono(1.1);
    const double at[] = {0.0, 0.1, 0.22, 0.4, 0.5, 0.62, 0.8, 0.9};
    for (int i = 0; i < 8; ++i)
        addChirp(t, at[i], 3800 + 250 * (i % 3), 4800 + 300 * (i % 2), 0.4);
    finish(t, 0.8);
    return t;
}

// "Oh-oh": trouble ahead.
Track ohO() {
    return voice(0.9, {{0.02, 0.3, 420, 400, kO, kO, 0.5, 0.3}, {0.4, 0.42, 360, 290, kO, kU, 0.5, 0.2}});
}

// "Woo-hoo!": the chicks can fly.
Track woho() {
    return voice(1.0, {{0.02, 0.32, 380, 470, kU, kO, 0.5, 0.1}, {0.42, 0.5, 520, 700, kU, kO, 0.55, 0.6}});
}

// The flock calling as it passes: many chirps at different pitches spread over two seconds.
Track flockCalls(uint64_t seed, double low) {
    Track t = Track::mono(2.2);
    std::mt19937_64 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int i = 0; i < 18; ++i) {
        double from = low + uniform(0, 900);
        addChirp(t, uniform(0, 1.9), from, from + uniform(400, 1200), uniform(0.15, 0.35));
    }
    echo(t, 0.12, 0.2, 0.25);
    finish(t, 0.75);
    return t;
}

const Sound kHome[] = {
    {"trailer/9", "bg_screen1", lessonsTheme, 112},
    {"trailer/9", "bg_screen2", dangerTheme, 112},
    {"trailer/9", "sfx_ahihi", [] { return trailerTrack("sfx_ahihi"); }},
    {"trailer/9", "sfx_chimcon2", chimcon2},
    {"trailer/9", "sfx_haaa", [] { return fromTable(nightSounds(), "sfx_haaa"); }},
    {"trailer/9", "sfx_oh_o", ohO},
    {"trailer/9", "sfx_gruu", [] { return fromTable(nightSounds(), "sfx_gruu"); }},
    {"trailer/9", "dino_die", [] { return fromTable(objectSounds(), "dino_die"); }},
    {"trailer/9", "snake_die", [] { return fromTable(nightSounds(), "snake_die"); }},
    {"trailer/9", "sfx_woho", woho},
    {"trailer/9", "sfx_baydi", [] { return trailerTrack("sfx_baydi"); }},
    {"trailer/10", "bg_screen1", departureTheme, 112},
    {"trailer/10", "bg_endgame", homecoming, 112},
    {"trailer/10", "sfx_baydi", [] { return trailerTrack("sfx_baydi"); }},
    {"trailer/10", "sfx_birds_sound1", [] { return flockCalls(41, 2600); }},
    {"trailer/10", "sfx_birds_sound2", [] { return flockCalls(42, 1800); }},
};

} // namespace

std::span<const Sound> homeSounds() {
    return kHome;
}

} // namespace sounds
