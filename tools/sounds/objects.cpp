// The sounds the object catalogue names: each predator's call, squeal and death cry, the falling
// stones and trees, the blades, wheels and pendulums, and the fan's wind. They are short, each of its
// own voice, and peak well below the effects of the start-up lists, so they sit under the music.
#include "recipes.h"
#include "sounds.h"

#include <cmath>

namespace sounds {
namespace {

using namespace synth;

// The level handed to finish for the sounds here; a few lighter ones use 0.8 of it, 0.48.
constexpr double kPeak = 0.6;

// A voiced call: a tone gliding between two pitches, with the bite of a square or saw wave.
Track call(double seconds, double from, double to, Wave wave, double vibrato, double brightness,
           int repeats = 1, double gap = 0) {
    // Each repeat takes seconds + gap, and the extra 0.15 s leaves room for the last one's 0.08 s
    // release. hawkMove, for example, starts its cries at 0 and 0.46 s in a track of 2 * 0.46 +
    // 0.15 = 1.07 s.
    Track t = Track::mono(repeats * (seconds + gap) + 0.15);
    for (int i = 0; i < repeats; ++i)
        addTone(t, i * (seconds + gap),
                {.freq = from,
                 .freqEnd = to,
                 .seconds = seconds,
                 .wave = wave,
                 .env = {.attack = 0.01, .decay = seconds * 0.3, .sustain = 0.7, .release = 0.08},
                 .volume = 0.6,
                 .vibrato = vibrato,
                 .vibratoHz = 18,
                 .brightness = brightness});
    finish(t, kPeak);
    return t;
}

// A burst of filtered noise: hisses, swishes, crunches and clicks.
Track noise(double seconds, double from, double to, double q, int repeats = 1, double gap = 0,
            uint64_t seed = 1) {
    Track t = Track::mono(repeats * (seconds + gap) + 0.1);
    // Each repeat gets the next seed, so a row of clicks doesn't sound like one sample played
    // over. The envelope scales with the length: the attack is 0.02 s at most, but only 0.0045 s
    // for a 0.015 s click.
    for (int i = 0; i < repeats; ++i)
        addNoise(t, i * (seconds + gap),
                 {.seconds = seconds,
                  .centre = from,
                  .centreEnd = to,
                  .q = q,
                  .env = {.attack = std::min(0.02, seconds * 0.3),
                          .decay = seconds * 0.4,
                          .sustain = 0.6,
                          .release = seconds * 0.5},
                  .volume = 0.8},
                 seed + i);
    finish(t, kPeak);
    return t;
}

// ---- Predators -------------------------------------------------------------------------------

Track hawkMove() {
    return call(0.38, 2300, 1500, Wave::Square, 0.5, 0.3, 2, 0.08);
}
// The hits made with call glide upwards, as a short yelp, and the death cries made with it glide
// down over a longer time. Keeping to that lets the player tell them apart for each animal.
Track hawkHit() {
    Track t = call(0.12, 1900, 2500, Wave::Square, 0.2, 0.4);
    return t;
}
Track hawkDie() {
    return call(0.7, 1700, 380, Wave::Square, 0.9, 0.25);
}
// Four chirps of 0.03 s start 0.08 s apart, at 0, 0.08, 0.16 and 0.24 s.
Track batMove() {
    return call(0.03, 4200, 3000, Wave::Sine, 0, 1, 4, 0.05);
}
Track batHit() {
    return call(0.07, 3600, 4400, Wave::Triangle, 0.3, 1);
}
Track batDie() {
    return call(0.45, 3300, 900, Wave::Triangle, 0.6, 1);
}
// The dinosaur's calls lie far below the other animals' calls, between 110 and 520 Hz, and their
// low brightness dulls the saw wave.
Track dinoMove() {
    return call(0.5, 520, 360, Wave::Saw, 0.7, 0.2);
}
Track dinoHit() {
    return call(0.14, 430, 520, Wave::Saw, 0.3, 0.25);
}
Track dinoDie() {
    return call(0.9, 420, 110, Wave::Saw, 1.0, 0.2);
}
// With no seed given, noise uses 1, as the other sounds that leave it out do; they differ through
// length, band and q.
Track snakeMove() {
    return noise(0.6, 5200, 4400, 1.2);
}
// noise has already finished its track, but the tone added here changes the mix, so finish must
// run again. The same holds for the other sounds that add to a track from noise.
Track snakeHit() {
    Track t = noise(0.15, 6000, 3000, 1.5);
    addTone(t, 0, {.freq = 700, .freqEnd = 500, .seconds = 0.06, .env = hit(0.05), .volume = 0.3});
    finish(t, kPeak);
    return t;
}
// The hiss sinks from 4500 to 900 Hz, and the low tone at 0.55 s is the body dropping before the
// hiss has ended.
Track snakeDie() {
    Track t = noise(0.8, 4500, 900, 1);
    addTone(t, 0.55, {.freq = 110, .freqEnd = 60, .seconds = 0.08, .env = hit(0.08, 0.1), .volume = 0.5});
    finish(t, kPeak);
    return t;
}
// Two squeaks, the second 0.05 + 0.07 = 0.12 s after the first.
Track mouseMove() {
    return call(0.05, 3000, 3400, Wave::Sine, 0.4, 1, 2, 0.07);
}
Track mouseHit() {
    return call(0.09, 3200, 4200, Wave::Sine, 0.2, 1);
}
Track mouseDie() {
    return call(0.4, 3600, 1500, Wave::Sine, 0.8, 1);
}
Track geckoMove() {
    Track t = Track::mono(0.45);
    for (int i = 0; i < 3; ++i)
        addTone(t, i * 0.12,
                {.freq = 1250,
                 .freqEnd = 900,
                 .seconds = 0.02,
                 .wave = Wave::Triangle,
                 .env = hit(0.02),
                 .volume = 0.6});
    finish(t, kPeak);
    return t;
}
Track geckoHit() {
    return call(0.1, 2000, 2600, Wave::Triangle, 0.4, 1);
}
Track geckoDie() {
    return call(0.5, 2200, 700, Wave::Triangle, 0.6, 1);
}
// Six dry clicks, 0.015 + 0.045 = 0.06 s apart. The high q keeps each in a narrow band, so it
// rattles rather than hisses.
Track scorpionMove() {
    return noise(0.015, 2600, 2400, 4, 6, 0.045, 21);
}
Track scorpionHit() {
    Track t = noise(0.08, 1400, 800, 1.2, 2, 0.02, 31);
    finish(t, kPeak);
    return t;
}
// Bursts at 0, 0.18 and 0.36 s with a falling square tone laid across them from 0.1 to 0.45 s. The
// track from noise is 0.64 s long, so a longer tone would need a longer track.
Track scorpionDie() {
    Track t = noise(0.12, 1200, 500, 1, 3, 0.06, 41);
    addTone(t, 0.1,
            {.freq = 600,
             .freqEnd = 150,
             .seconds = 0.35,
             .wave = Wave::Square,
             .env = hit(0.3, 0.1),
             .volume = 0.3,
             .brightness = 0.3});
    finish(t, kPeak);
    return t;
}
Track catMove() {
    Track t = Track::mono(0.8);
    addTone(t, 0,
            {.freq = 480,
             .freqEnd = 720,
             .seconds = 0.22,
             .wave = Wave::Triangle,
             .env = {.attack = 0.04, .decay = 0.1, .sustain = 0.8, .release = 0.05},
             .volume = 0.6,
             .vibrato = 0.3});
    // Takes over where the first glide stops, at 0.22 s and 720 Hz, so the two are heard as one
    // rise and fall. Change the time or pitch of one and the other must follow.
    addTone(t, 0.22,
            {.freq = 720,
             .freqEnd = 430,
             .seconds = 0.35,
             .wave = Wave::Triangle,
             .env = {.attack = 0.01, .decay = 0.2, .sustain = 0.6, .release = 0.15},
             .volume = 0.6,
             .vibrato = 0.5});
    finish(t, kPeak);
    return t;
}
Track catHit() {
    return call(0.16, 750, 980, Wave::Saw, 0.6, 0.25);
}
Track catDie() {
    return call(0.8, 900, 260, Wave::Saw, 0.8, 0.2);
}
Track spiderMove() {
    // Many small feet, for as long as it walks: a seamless loop of taps at an uneven pace.
    Track t = Track::mono(0.8, true);
    // Start times in seconds, 0.05 to 0.09 apart. The last tap is 0.06 s before the track's end at
    // 0.8, so the step across the loop's join fits the rest; a new track length needs new times.
    const double at[] = {0, 0.07, 0.16, 0.21, 0.3, 0.38, 0.45, 0.52, 0.61, 0.68, 0.74};
    int k = 0;
    for (double a : at)
        addNoise(t, a,
                 {.seconds = 0.008,
                  .centre = 3200.0 + 300 * (k % 3),
                  .q = 3,
                  .env = hit(0.008, 0.02),
                  .volume = 0.7},
                 60 + k++);
    finish(t, kPeak);
    return t;
}
Track spiderMoveDown() {
    // The silk paying out: a thin zip sliding down.
    return noise(0.5, 3400, 900, 3);
}
Track spiderHit() {
    return noise(0.1, 2400, 1600, 2.5, 2, 0.03, 71);
}
// A hiss and a tone fall together, the tone from 1400 to 300 Hz, and the hiss lasts 0.15 s longer.
Track spiderDie() {
    Track t = noise(0.55, 3000, 600, 1.5);
    addTone(t, 0,
            {.freq = 1400,
             .freqEnd = 300,
             .seconds = 0.4,
             .wave = Wave::Triangle,
             .env = hit(0.3, 0.1),
             .volume = 0.3});
    finish(t, kPeak);
    return t;
}

// ---- Hazards ----------------------------------------------------------------------------------

Track stoneFall() {
    Track t = rumble(0.9, 0.6, 81);
    addNoise(t, 0, {.seconds = 0.04, .centre = 2200, .q = 1, .env = hit(0.04, 0.05), .volume = 0.6}, 82);
    finish(t, kPeak);
    return t;
}
Track stoneHit() {
    Track t = thud(0.35, 130, 45, 0.8);
    finish(t, kPeak);
    return t;
}
// A lighter knock than stoneHit: shorter, higher and finished at 0.48 instead of 0.6.
Track stoneHit2() {
    Track t = thud(0.2, 190, 90, 0.5);
    finish(t, kPeak * 0.8);
    return t;
}
// The trunk creaks for 0.7 s, a low saw tone made to shudder by a wide vibrato, 9 times a second.
// The crash starts just as the creak's 0.7 s are up, so the two times must move together.
Track treeFall() {
    Track t = Track::mono(1.2);
    addTone(t, 0,
            {.freq = 140,
             .freqEnd = 95,
             .seconds = 0.7,
             .wave = Wave::Saw,
             .env = {.attack = 0.1, .decay = 0.2, .sustain = 0.7, .release = 0.2},
             .volume = 0.3,
             .vibrato = 1.5,
             .vibratoHz = 9,
             .brightness = 0.3});
    addNoise(t, 0.7, {.seconds = 0.06, .centre = 1800, .q = 0.8, .env = hit(0.05, 0.2), .volume = 0.9}, 91);
    finish(t, kPeak);
    return t;
}
Track treeHit() {
    Track t = thud(0.3, 220, 80, 0.9);
    finish(t, kPeak);
    return t;
}
// The sweep rises as the blade comes out, and the bell rings at 0.26 s, just before the sweep's
// 0.28 s are over.
Track bladeOut() {
    Track t = noise(0.28, 700, 4200, 1.6);
    addBell(t, 0.26, 2400, 0.15, 0.2);
    finish(t, kPeak);
    return t;
}
// The reverse of bladeOut: a shorter, falling sweep, with a click at 0.14 s, when the sweep's time
// is up, in place of the bell.
Track bladeBack() {
    Track t = noise(0.14, 3600, 900, 1.8);
    addNoise(t, 0.14, {.seconds = 0.01, .centre = 5000, .q = 5, .env = hit(0.01, 0.02), .volume = 0.8}, 101);
    finish(t, kPeak);
    return t;
}
Track wheelGrind() {
    // Iron on stone, turning for ever: a grinding band and the knock of each spike, looping cleanly.
    Track t = Track::mono(1.2, true);
    // The band fills the loop exactly and its envelope is flat. With an attack or release, the
    // level would dip at the join on every turn.
    addNoise(t, 0,
             {.seconds = 1.2,
              .centre = 650,
              .q = 1.4,
              .env = {.attack = 0, .decay = 0, .sustain = 1, .release = 0},
              .volume = 0.35},
             111);
    // Six knocks 0.2 s apart fill the 1.2 s, so the gap from the last one at 1.0 s across the join
    // to the first is 0.2 s as well.
    for (int i = 0; i < 6; ++i)
        addNoise(t, i * 0.2,
                 {.seconds = 0.015, .centre = 1500, .q = 2, .env = hit(0.015, 0.04), .volume = 0.7}, 112 + i);
    lowPass(t, 4000);
    finish(t, kPeak * 0.8);
    return t;
}
// The attack takes half of the 0.3 s while the band climbs from 300 to 1300 Hz, so the sound
// swells like something passing close by.
Track swing() {
    Track t = Track::mono(0.6);
    addNoise(t, 0,
             {.seconds = 0.3,
              .centre = 300,
              .centreEnd = 1300,
              .q = 1.2,
              .env = {.attack = 0.15, .decay = 0.1, .sustain = 0.8, .release = 0.2},
              .volume = 0.8},
             121);
    finish(t, kPeak);
    return t;
}
// One gust, not a loop: it swells for 0.6 s and fades for as long. The track's 2.2 s are the
// burst's 1.6 s plus the 0.6 s release, so they should change together.
Track wind1() {
    Track t = Track::mono(2.2);
    addNoise(t, 0,
             {.seconds = 1.6,
              .centre = 420,
              .centreEnd = 700,
              .q = 1.3,
              .env = {.attack = 0.6, .decay = 0.3, .sustain = 0.8, .release = 0.6},
              .volume = 0.7},
             131);
    // Filtering can lower the level, so finish comes after it.
    lowPass(t, 2500);
    finish(t, kPeak * 0.8);
    return t;
}

// Entries pair a name with the function that makes the sound; a function left out of this table is
// never offered. The fourth field that the music tables set is left to its default here.
const Sound kObjects[] = {
    {"effect", "hawk_move", hawkMove},
    {"effect", "hawk_hit", hawkHit},
    {"effect", "hawk_die", hawkDie},
    {"effect", "bat_move", batMove},
    {"effect", "bat_hit", batHit},
    {"effect", "bat_die", batDie},
    {"effect", "dino_move", dinoMove},
    {"effect", "dino_hit", dinoHit},
    {"effect", "dino_die", dinoDie},
    {"effect", "snake_move", snakeMove},
    {"effect", "snake_hit", snakeHit},
    {"effect", "snake_die", snakeDie},
    {"effect", "mouse_move", mouseMove},
    {"effect", "mouse_hit", mouseHit},
    {"effect", "mouse_die", mouseDie},
    {"effect", "gecko_move", geckoMove},
    {"effect", "gecko_hit", geckoHit},
    {"effect", "gecko_die", geckoDie},
    {"effect", "scorpion_move", scorpionMove},
    {"effect", "scorpion_hit", scorpionHit},
    {"effect", "scorpion_die", scorpionDie},
    {"effect", "cat_move", catMove},
    {"effect", "cat_hit", catHit},
    {"effect", "cat_die", catDie},
    {"effect", "spider_move", spiderMove},
    {"effect", "spider_move_down", spiderMoveDown},
    {"effect", "spider_hit", spiderHit},
    {"effect", "spider_die", spiderDie},
    {"effect", "stone_fall", stoneFall},
    {"effect", "stone_hit", stoneHit},
    {"effect", "stone_hit2", stoneHit2},
    {"effect", "tree_fall", treeFall},
    {"effect", "tree_hit", treeHit},
    {"effect", "blade_out", bladeOut},
    {"effect", "blade_back", bladeBack},
    {"effect", "wheel_grind", wheelGrind},
    {"effect", "swing", swing},
    {"effect", "wind1", wind1},
};

} // namespace

std::span<const Sound> objectSounds() {
    return kObjects;
}

} // namespace sounds
