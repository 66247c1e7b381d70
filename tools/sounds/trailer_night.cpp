// The sounds of the story's nights. Chapter 7 (audio/mp3/trailer/7/): the creeping night theme, the
// growls and the snake's end, the fight music with the mate's battle cries and the blows, and the
// tender theme of her return to the chicks with their chirps. Chapter 8 (trailer/8/): the dark wood's
// theme with its crickets and night bird, a wing's whoosh, and the family's theme with a sigh of relief.
#include "recipes.h"
#include "sounds.h"

#include <cmath>

namespace sounds {
namespace {

using namespace synth;

// Low drums under a fight: a kick on every beat, a snare-like burst on 2 and 4.
void addDrums(Track& t, double beat, int beats) {
    for (int k = 0; k < beats; ++k) {
        addTone(t, k * beat,
                {.freq = 120,
                 .freqEnd = 45,
                 .seconds = 0.12,
                 .env = {.attack = 0.002, .decay = 0.1, .sustain = 0.2, .release = 0.08},
                 .volume = 0.5});
        if (k % 2)
            addNoise(t, k * beat,
                     {.seconds = 0.08,
                      .centre = 2200,
                      .q = 0.7,
                      .env = {.attack = 0.002, .decay = 0.06, .sustain = 0.2, .release = 0.05},
                      .volume = 0.3},
                     uint64_t(k + 11));
    }
}

// Night falls on the nest: slow minor chords in A at 76 beats a minute, a few owl-like notes.
Track nightTheme() {
    const Bar Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, E{40, {56, 59, 64}}, Dm{38, {57, 62, 65}};
    std::vector<Note> m = {{0, 3, 64},  {3, 1, 65},  {4, 4, 64},  {8, 2, 62},  {10, 2, 60}, {12, 4, 59},
                           {16, 3, 60}, {19, 1, 62}, {20, 4, 64}, {24, 2, 65}, {26, 2, 64}, {28, 4, 57}};
    return song({Am, F, Dm, E, Am, F, E, Am}, m, 60.0 / 76, true);
}

// The fight: eight quick bars in D minor at 150 beats a minute over drums.
Track fightTheme() {
    const double beat = 60.0 / 150;
    const Bar Dm{38, {62, 65, 69}}, Bb{46, {58, 62, 65}}, C{48, {60, 64, 67}}, A{45, {61, 64, 69}};
    std::vector<Note> m = {
        {0, 0.5, 74}, {0.5, 0.5, 74}, {1, 1, 77},      {2, 1, 76},  {3, 1, 74},  {4, 1, 70},  {5, 1, 74},
        {6, 2, 77},   {8, 0.5, 76},   {8.5, 0.5, 76},  {9, 1, 79},  {10, 1, 77}, {11, 1, 76}, {12, 2, 73},
        {14, 2, 69},  {16, 0.5, 74},  {16.5, 0.5, 74}, {17, 1, 77}, {18, 1, 81}, {19, 1, 79}, {20, 2, 77},
        {22, 2, 74},  {24, 1, 73},    {25, 1, 76},     {26, 1, 79}, {27, 1, 76}, {28, 4, 74}};
    Track t = song({Dm, Bb, C, A, Dm, Bb, A, Dm}, m, beat, false);
    addDrums(t, beat, 32);
    finish(t, 0.85);
    return t;
}

// She is home, the chicks are safe: a gentle lullaby in C at 72 beats a minute.
Track returnTheme() {
    const Bar C{36, {55, 60, 64}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}};
    std::vector<Note> m = {{0, 2, 72},  {2, 1, 74},  {3, 1, 76},  {4, 3, 72},  {7, 1, 67},  {8, 2, 69},
                           {10, 2, 72}, {12, 4, 74}, {16, 2, 76}, {18, 1, 77}, {19, 1, 76}, {20, 3, 74},
                           {23, 1, 72}, {24, 2, 71}, {26, 2, 74}, {28, 4, 72}};
    return song({C, Am, F, G, C, Am, G, C}, m, 60.0 / 72, true);
}

// A low, throaty growl: a rough buzz gliding down with a rumble of noise.
Track gruu() {
    Track t = Track::mono(0.9);
    addTone(t, 0,
            {.freq = 95,
             .freqEnd = 70,
             .seconds = 0.7,
             .wave = Wave::Saw,
             .env = {.attack = 0.06, .decay = 0.2, .sustain = 0.8, .release = 0.15},
             .volume = 0.5,
             .vibrato = 1.2,
             .vibratoHz = 23,
             .brightness = 0.25});
    addNoise(t, 0, {.seconds = 0.7, .centre = 300, .q = 0.8, .volume = 0.3}, 5);
    lowPass(t, 2500);
    finish(t, 0.8);
    return t;
}

// The snake beaten: a long hiss falling away and a soft thump.
Track snakeDie() {
    Track t = Track::mono(1.1);
    addNoise(t, 0,
             {.seconds = 0.7,
              .centre = 6000,
              .centreEnd = 2500,
              .q = 1.5,
              .env = {.attack = 0.02, .decay = 0.3, .sustain = 0.5, .release = 0.3},
              .volume = 0.5},
             9);
    Track blow = thud(0.25, 140, 60, 0.3);
    for (size_t i = 0; i < blow.frames(); ++i)
        t.add(long(i + size_t(0.8 * kRate)), blow.left[i] * 0.6f, t.gains(0));
    finish(t, 0.8);
    return t;
}

// Her battle cries: a sharp "hay!" and a longer "ya-a!".
Track hayYa1() {
    return voice(0.5, {{0.02, 0.3, 520, 680, kA, kE, 0.7, 0.8}});
}
Track hayYa2() {
    return voice(0.8, {{0.02, 0.18, 480, 560, kA, kA, 0.6, 0.8}, {0.24, 0.45, 600, 430, kA, kA, 0.7, 0.2}});
}

// The blows: thuds of different weight with a slap of noise.
Track blow(double from, double to, double crunch, uint64_t seed) {
    Track t = thud(0.3, from, to, crunch);
    addNoise(t, 0, {.seconds = 0.04, .centre = 3000, .q = 0.5, .volume = 0.4}, seed);
    finish(t, 0.85);
    return t;
}
Track hit1() {
    return blow(180, 70, 0.4, 21);
}
Track hit2() {
    return blow(240, 90, 0.3, 22);
}
Track hit3() {
    return blow(150, 55, 0.6, 23);
}
Track hit4() {
    return blow(300, 110, 0.5, 24);
}

// The chicks greeting their mother: a flurry of high chirps.
Track chimcon1() {
    Track t = Track::mono(0.9);
    const double at[] = {0.0, 0.12, 0.3, 0.42, 0.6, 0.7};
    for (int i = 0; i < 6; ++i)
        addChirp(t, at[i], 3400 + 200 * (i % 3), 4300 + 250 * (i % 2), 0.45);
    finish(t, 0.8);
    return t;
}

// Lost in the dark wood: a slow, wondering tune in E minor at 66 beats a minute.
Track woodTheme() {
    const Bar Em{40, {55, 59, 64}}, C{36, {55, 60, 64}}, D{38, {57, 62, 66}}, B{47, {59, 63, 66}};
    std::vector<Note> m = {{0, 2, 71},  {2, 2, 67},  {4, 3, 69},  {7, 1, 71},  {8, 4, 72},
                           {12, 4, 71}, {16, 2, 67}, {18, 2, 64}, {20, 3, 66}, {23, 1, 67},
                           {24, 2, 69}, {26, 2, 66}, {28, 4, 64}};
    return song({Em, C, D, B, Em, C, B, Em}, m, 60.0 / 66, true);
}

// The family together again: a bright tune in G at 96 beats a minute.
Track familyTheme() {
    const Bar G{43, {59, 62, 67}}, Em{40, {59, 64, 67}}, C{48, {60, 64, 67}}, D{50, {62, 66, 69}};
    std::vector<Note> m = {{0, 1, 71},  {1, 1, 74},  {2, 2, 79},  {4, 1, 76},  {5, 1, 74},
                           {6, 2, 71},  {8, 1, 72},  {9, 1, 76},  {10, 2, 79}, {12, 2, 78},
                           {14, 2, 74}, {16, 1, 71}, {17, 1, 74}, {18, 2, 79}, {20, 1, 81},
                           {21, 1, 79}, {22, 2, 76}, {24, 2, 74}, {26, 2, 78}, {28, 4, 79}};
    return song({G, Em, C, D, G, Em, D, G}, m, 60.0 / 96, false);
}

// A wing beat passing by: a short noise sweep.
Track woft() {
    Track t = Track::mono(0.45);
    addNoise(t, 0,
             {.seconds = 0.3,
              .centre = 600,
              .centreEnd = 1800,
              .q = 0.8,
              .env = {.attack = 0.08, .decay = 0.15, .sustain = 0.4, .release = 0.1},
              .volume = 0.6},
             31);
    finish(t, 0.7);
    return t;
}

// Crickets: a quick trill of high pulses.
Track crickets() {
    Track t = Track::mono(0.8);
    for (int i = 0; i < 12; ++i)
        addTone(t, (i % 4) * 0.035 + (i / 4) * 0.25,
                {.freq = 4400,
                 .seconds = 0.02,
                 .env = {.attack = 0.003, .decay = 0.01, .sustain = 0.6, .release = 0.01},
                 .volume = 0.35});
    finish(t, 0.5);
    return t;
}

// The night bird: two soft hoots, "tu-hu".
Track nightBird() {
    Track t = Track::mono(1.1);
    const double at[] = {0.0, 0.45};
    const double hz[] = {520, 440};
    for (int i = 0; i < 2; ++i)
        addTone(t, at[i],
                {.freq = hz[i],
                 .freqEnd = hz[i] * 0.92,
                 .seconds = 0.3,
                 .env = {.attack = 0.05, .decay = 0.1, .sustain = 0.8, .release = 0.15},
                 .volume = 0.5,
                 .vibrato = 0.2});
    lowPass(t, 1800);
    finish(t, 0.6);
    return t;
}

// A long breath out: relief.
Track haaa() {
    return voice(1.0, {{0.02, 0.85, 330, 240, kA, kO, 0.5, 1.0}});
}

const Sound kNight[] = {
    {"trailer/7", "bg_screen1", nightTheme, 112},
    {"trailer/7", "bg_screen2", fightTheme, 112},
    {"trailer/7", "bg_endgame1", returnTheme, 112},
    {"trailer/7", "sfx_gruu", gruu},
    {"trailer/7", "snake_die", snakeDie},
    {"trailer/7", "sfx_hay_ya1", hayYa1},
    {"trailer/7", "sfx_hay_ya2", hayYa2},
    {"trailer/7", "sfx_hit1", hit1},
    {"trailer/7", "sfx_hit2", hit2},
    {"trailer/7", "sfx_hit3", hit3},
    {"trailer/7", "sfx_hit4", hit4},
    {"trailer/7", "sfx_chimcon1", chimcon1},
    {"trailer/8", "bg_screen", woodTheme, 112},
    {"trailer/8", "bg_endgame2", familyTheme, 112},
    {"trailer/8", "sfx_woft", woft},
    {"trailer/8", "sfx_tiengde", crickets},
    {"trailer/8", "sfx_tiengtuhu", nightBird},
    {"trailer/8", "sfx_haaa", haaa},
    {"trailer/8", "sfx_chimcon1", chimcon1},
    {"trailer/8", "sfx_baydi", [] { return trailerTrack("sfx_baydi"); }},
    {"trailer/8", "sfx_ahihi", [] { return trailerTrack("sfx_ahihi"); }},
};

} // namespace

std::span<const Sound> nightSounds() {
    return kNight;
}

} // namespace sounds
