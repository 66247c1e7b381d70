// The effect sounds of the two start-up lists, each a short recipe.
#include "recipes.h"
#include "sounds.h"

#include <cmath>

namespace sounds {

using namespace synth;

// Envelope for struck sounds: a 1 ms attack, then a fall to a 0.3 sustain. Callers choose only how
// fast it falls and fades.
Envelope hit(double decay, double release) {
    return {.attack = 0.001, .decay = decay, .sustain = 0.3, .release = release};
}

// Blends a tone gliding between two pitches with a short noise burst, whose volume is crunch. Tone
// length plus release is 0.9 of seconds, and the track adds 0.1 s: for 0.25 that is 0.225 s of
// tone in a 0.35 s track.
Track thud(double seconds, double from, double to, double crunch) {
    Track t = Track::mono(seconds + 0.1);
    addTone(t, 0,
            {.freq = from,
             .freqEnd = to,
             .seconds = seconds * 0.5,
             .env = hit(seconds * 0.3, seconds * 0.4),
             .volume = 0.9});
    addNoise(t, 0,
             {.seconds = seconds * 0.2,
              .centre = 500,
              .centreEnd = 200,
              .q = 0.7,
              .env = hit(0.03, seconds * 0.3),
              .volume = crunch});
    finish(t, 0.85);
    return t;
}
// Layers low noise, a deep wavering tone and scattered crumbles. Both long layers last 0.55 of the
// length plus a release of 0.4, so they fade out at 95% of the track. The same seed gives the same
// rumble on each run.
Track rumble(double seconds, double strength, uint64_t seed) {
    Track t = Track::mono(seconds);
    addNoise(t, 0,
             {.seconds = seconds * 0.55,
              .centre = 55,
              .q = 0.8,
              .env = {.attack = seconds * 0.2, .decay = 0.2, .sustain = 0.9, .release = seconds * 0.4},
              .volume = 1.6 * strength},
             seed);
    addTone(t, 0,
            {.freq = 34,
             .seconds = seconds * 0.55,
             .env = {.attack = seconds * 0.25, .decay = 0.1, .sustain = 1, .release = seconds * 0.4},
             .volume = 0.35 * strength,
             .vibrato = 3,
             .vibratoHz = 3});
    Noise r(seed);
    // Truncated to a whole number: 2.6 s at strength 0.8 gives 14.56, so 14 crumbles, and 3.6 s at
    // strength 1 gives 25.
    int crumbles = int(seconds * 7 * strength);
    for (int i = 0; i < crumbles; ++i) {
        // The arithmetic takes next() as lying between -1 and 1, which puts each onset between 10%
        // and 80% of the length, or 0.26 to 2.08 s for a 2.6 s rumble. The second draw sets the
        // pitch, so reordering the draws changes the sound.
        double when = seconds * 0.1 + (r.next() * 0.5 + 0.5) * seconds * 0.7;
        addNoise(t, when,
                 {.seconds = 0.02,
                  .centre = 700 + 500 * (r.next() + 1),
                  .q = 1.5,
                  .env = hit(0.02, 0.06),
                  .volume = 0.12 * strength},
                 seed + 100 + i);
    }
    // Filters the finished mix, crumbles included, so it has to follow the last addNoise.
    lowPass(t, 3000);
    finish(t, 0.9);
    return t;
}
namespace {

using namespace synth;

// ---- Interface ----

Track click() {
    Track t = Track::mono(0.07);
    addNoise(t, 0, {.seconds = 0.004, .centre = 3800, .q = 0.9, .env = hit(0.003, 0.01), .volume = 0.8});
    // Starts together with the noise tick, so the two are heard as one click.
    addTone(t, 0, {.freq = 1900, .freqEnd = 1300, .seconds = 0.012, .env = hit(0.01, 0.03), .volume = 0.5});
    finish(t, 0.75);
    return t;
}

Track typingKeyboard() {
    // A loop of key strokes at an uneven pace, as someone typing quickly.
    Track t = Track::mono(1.6, true);
    // The last stroke starts 0.13 s before the 1.6 s loop restarts, a gap like the others, so the
    // join keeps the typing rhythm.
    const double times[] = {0.0,  0.11, 0.19, 0.33, 0.42, 0.55, 0.63,
                            0.79, 0.88, 1.01, 1.12, 1.25, 1.34, 1.47};
    int k = 0;
    for (double at : times) {
        // The sine varies the pitch without random numbers, within 2100 to 3100: stroke 0 gets
        // 2600, stroke 1 about 2973, stroke 2 about 2103.
        double pitch = 2600 + 500 * std::sin(k * 2.3);
        addNoise(t, at, {.seconds = 0.006, .centre = pitch, .q = 2.5, .env = hit(0.004, 0.02), .volume = 0.7},
                 10 + k);
        addTone(t, at,
                {.freq = 240.0 + 30 * (k % 3), .seconds = 0.01, .env = hit(0.01, 0.025), .volume = 0.25});
        ++k;
    }
    finish(t, 0.8); // it plays under the talking bird's text: keep it audible
    return t;
}

Track efbg1() {
    // A seamless cave ambience: slow wind and the odd drip echoing off the walls.
    Track t = Track::mono(8, true);
    // Five gusts 1.6 s apart span the 8 s loop, and each lasts 1.8 s, so neighbours overlap and no
    // gap opens. The first two rise in pitch (320 to 480, 390 to 450) and the last three fall,
    // ending with 600 to 360.
    for (int i = 0; i < 5; ++i)
        addNoise(t, i * 1.6,
                 {.seconds = 1.8,
                  .centre = 320.0 + 70 * i,
                  .centreEnd = 480.0 - 30 * i,
                  .q = 2.2,
                  .env = {.attack = 1.2, .decay = 0.3, .sustain = 0.85, .release = 1.8},
                  .volume = 0.3},
                 20 + i);
    // The loop below has its own count of 4; change both together. Drips start at 1700, 1950, 2200
    // and 2450 and all fall to 800.
    const double drips[] = {0.7, 2.9, 4.4, 6.6};
    for (int i = 0; i < 4; ++i)
        addTone(t, drips[i],
                {.freq = 1700.0 + 250 * i,
                 .freqEnd = 800,
                 .seconds = 0.02,
                 .env = hit(0.02, 0.07),
                 .volume = 0.3});
    // Runs after wind and drips are both in the track, so both get the echo.
    echo(t, 0.23, 0.35, 0.5);
    finish(t, 0.5);
    return t;
}

// ---- Flight ----

Track flaps(int count, double gap, double centre) {
    // A flap with its release takes 0.95 of a gap, so it is over before the next begins, and the
    // extra 0.2 s is tail.
    Track t = Track::mono(count * gap + 0.2);
    // Each flap is 0.12 quieter than the one before: three flaps get 0.9, 0.78 and 0.66. From the
    // ninth flap on the volume would be negative, so keep count at 8 or below.
    for (int i = 0; i < count; ++i)
        addNoise(t, i * gap,
                 {.seconds = gap * 0.45,
                  .centre = centre,
                  .centreEnd = centre * 0.6,
                  .q = 0.8,
                  .env = {.attack = 0.02, .decay = 0.06, .sustain = 0.4, .release = gap * 0.5},
                  .volume = 0.9 - 0.12 * i},
                 30 + i);
    lowPass(t, 2500);
    finish(t, 0.8);
    return t;
}
Track fly() {
    // Slower, lower beats than fly2, which fits four into 0.4 s where these three take 0.51 s.
    return flaps(3, 0.17, 650);
}
Track fly2() {
    return flaps(4, 0.1, 950);
}

Track collideScreen() {
    return thud(0.25, 150, 55, 0.4);
}
Track collideScreen2() {
    // thud has already finished this track; the rubble is mixed on top, which is why finish is
    // called again below.
    Track t = thud(0.45, 115, 40, 0.7);
    for (int i = 0; i < 6; ++i) // rubble settling
        addNoise(t, 0.08 + i * 0.045,
                 {.seconds = 0.01,
                  .centre = 1500.0 + 300 * (i % 3),
                  .q = 2,
                  .env = hit(0.01, 0.03),
                  .volume = 0.25},
                 40 + i);
    finish(t, 0.85);
    return t;
}

Track birdCollider() {
    Track t = thud(0.2, 160, 70, 0.3);
    // A falling square-wave squawk laid 10 ms behind the thud. As it is added to a finished track,
    // finish has to run once more.
    addTone(t, 0.01,
            {.freq = 1500,
             .freqEnd = 700,
             .seconds = 0.1,
             .wave = Wave::Square,
             .env = hit(0.08, 0.06),
             .volume = 0.35,
             .brightness = 0.35});
    finish(t, 0.8);
    return t;
}

Track die() {
    Track t = Track::mono(0.8);
    addTone(t, 0,
            {.freq = 850,
             .freqEnd = 140,
             .seconds = 0.45,
             .wave = Wave::Square,
             .env = {.attack = 0.005, .decay = 0.3, .sustain = 0.6, .release = 0.15},
             .volume = 0.45,
             .vibrato = 0.6,
             .vibratoHz = 12,
             .brightness = 0.3});
    // The thump starts at 0.45 s, just when the falling cry reaches its end; move both if the
    // fall's length changes.
    addTone(t, 0.45, {.freq = 120, .freqEnd = 45, .seconds = 0.1, .env = hit(0.1, 0.15), .volume = 0.8});
    finish(t, 0.8);
    return t;
}

Track revived() {
    Track t = Track::mono(1.2);
    addTone(t, 0,
            {.freq = 300,
             .freqEnd = 1200,
             .seconds = 0.6,
             .wave = Wave::Triangle,
             .env = {.attack = 0.1, .decay = 0.2, .sustain = 0.7, .release = 0.3},
             .volume = 0.4,
             .vibrato = 0.3});
    // The bells start every 0.09 s from 0.15 to 0.51 s, all while the 0.6 s upward sweep is still
    // sounding.
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        addBell(t, 0.15 + i * 0.09, noteHz(notes[i]), 0.35, 0.25);
    echo(t, 0.12, 0.3, 0.3);
    finish(t, 0.8);
    return t;
}

Track throwAway() {
    Track t = Track::mono(0.55);
    // A swoosh: the noise climbs from 300 to 2200 while the attack takes 0.15 of its 0.25 s, so it
    // swells before it fades.
    addNoise(t, 0,
             {.seconds = 0.25,
              .centre = 300,
              .centreEnd = 2200,
              .q = 1.4,
              .env = {.attack = 0.15, .decay = 0.05, .sustain = 0.8, .release = 0.2},
              .volume = 0.9});
    finish(t, 0.75);
    return t;
}

Track pecks(int count, double gap) {
    Track t = Track::mono(count * gap + 0.06);
    for (int i = 0; i < count; ++i) {
        // The pitch cycles through three values: 1700, 1900, 2100, then 1700 again for the fourth
        // peck.
        double at = i * gap, pitch = 1700 + 200 * ((i * 7) % 3);
        addNoise(t, at, {.seconds = 0.008, .centre = pitch, .q = 6, .env = hit(0.006, 0.025), .volume = 1},
                 50 + i);
        addTone(t, at,
                {.freq = 950, .freqEnd = 600, .seconds = 0.012, .env = hit(0.01, 0.02), .volume = 0.35});
    }
    finish(t, 0.8);
    return t;
}
Track peck() {
    // With a single peck the gap only sets the track length, here 0.05 + 0.06 = 0.11 s.
    return pecks(1, 0.05);
}
Track begingPeck() {
    return pecks(4, 0.11);
}

Track babyBird() {
    Track t = Track::mono(0.95);
    // Uneven start times keep the chirps from sounding mechanical. Each starts 150 higher than the
    // last but ends at 4100, and the lengths alternate between 0.05 and 0.07 s.
    const double at[] = {0, 0.16, 0.27, 0.55};
    for (int i = 0; i < 4; ++i)
        addTone(t, at[i],
                {.freq = 2700.0 + 150 * i,
                 .freqEnd = 4100,
                 .seconds = 0.05 + 0.02 * (i % 2),
                 .env = {.attack = 0.005, .decay = 0.03, .sustain = 0.7, .release = 0.03},
                 .volume = 0.5,
                 .vibrato = 1.2,
                 .vibratoHz = 28});
    finish(t, 0.7);
    return t;
}

Track earthquake1() {
    return rumble(2.6, 0.8, 60);
}
Track earthquake2() {
    return rumble(3.6, 1.0, 61);
}

// ---- Rewards ----

Track chime(std::initializer_list<int> notes, double gap, double decay, bool sparkle) {
    // Room for the run of notes plus three decays of ringing: star3 gets 3 * 0.09 + 3 * 0.45 =
    // 1.62 s.
    Track t = Track::mono(gap * notes.size() + decay * 3);
    int i = 0;
    for (int n : notes) {
        addBell(t, i * gap, noteHz(n), 0.6, decay);
        addTone(t, i * gap,
                {.freq = noteHz(n),
                 .seconds = gap * 0.8,
                 .wave = Wave::Triangle,
                 .env = hit(gap * 0.5, decay),
                 .volume = 0.18});
        ++i;
    }
    // Here i holds the number of notes, so the sparkle enters at 60% of the run: 0.162 s for
    // star3, just before its last note at 0.18 s. The modulo scatters the six tiny bells over
    // notes 96, 101, 106, 99, 104 and 97.
    if (sparkle)
        for (int k = 0; k < 6; ++k)
            addBell(t, i * gap * 0.6 + k * 0.05, noteHz(96 + (k * 5) % 12), 0.12, 0.12);
    echo(t, 0.11, 0.25, 0.25);
    finish(t, 0.8);
    return t;
}
Track star0() {
    // The star sounds grow with their number: one note, two notes, two with sparkle, then three
    // with sparkle.
    return chime({60}, 0.12, 0.3, false);
}
Track star1() {
    return chime({67, 72}, 0.11, 0.35, false);
}
Track star2() {
    return chime({71, 76}, 0.1, 0.4, true);
}
Track star3() {
    return chime({74, 79, 86}, 0.09, 0.45, true);
}
Track coin() {
    return chime({83, 88}, 0.07, 0.3, false);
}
Track item() {
    return chime({79, 83, 86, 91}, 0.05, 0.2, true);
}
Track checkpoint() {
    return chime({88, 93}, 0.18, 0.5, false);
}

Track score() {
    // Kept very short: tone and release take 0.05 s of the 0.08 s track.
    Track t = Track::mono(0.08);
    addTone(t, 0,
            {.freq = 1400,
             .seconds = 0.02,
             .wave = Wave::Square,
             .env = hit(0.015, 0.03),
             .volume = 0.4,
             .brightness = 0.3});
    finish(t, 0.6);
    return t;
}

Track combo(std::initializer_list<int> notes) {
    Track t = Track::mono(0.07 * notes.size() + 0.3);
    // Advanced inside the addTone call below, once per note. No other argument there reads i, so
    // evaluation order doesn't matter.
    int i = 0;
    for (int n : notes)
        addTone(t, 0.07 * i++,
                {.freq = noteHz(n),
                 .seconds = 0.05,
                 .wave = Wave::Square,
                 .env = hit(0.04, 0.12),
                 .volume = 0.35,
                 .brightness = 0.4});
    echo(t, 0.09, 0.3, 0.3);
    finish(t, 0.75);
    return t;
}
Track combo1() {
    // Higher combos add a note and start higher: two notes from 84, three from 86, four from 88.
    return combo({84, 88});
}
Track combo2() {
    return combo({86, 90, 93});
}
Track combo3() {
    return combo({88, 92, 95, 100});
}

// A short fanfare: an arpeggio of bells and plucks into a held chord of soft brass.
Track fanfare(std::initializer_list<int> run, std::initializer_list<int> chord, double step, double hold) {
    // The last second leaves room for the chord's 0.5 s release and the echo. completed takes 5 *
    // 0.13 + 1.3 + 1 = 2.95 s.
    Track t = Track::mono(run.size() * step + hold + 1.0);
    int i = 0;
    for (int n : run) {
        addBell(t, i * step, noteHz(n), 0.45, 0.3);
        // Doubles the bell on the same note; the last argument differs for each note.
        addPluck(t, i * step, noteHz(n), 0.5, 0.5, 0, 70 + i);
        ++i;
    }
    // The chord enters one step after the last note of the run, so the rhythm carries on: 0.65 s
    // for completed.
    double at = run.size() * step;
    for (int n : chord) {
        addTone(t, at,
                {.freq = noteHz(n),
                 .seconds = hold,
                 .wave = Wave::Saw,
                 .env = {.attack = 0.03, .decay = 0.2, .sustain = 0.7, .release = 0.5},
                 .volume = 0.22,
                 .vibrato = 0.08,
                 .brightness = 0.18});
        // Each held note also gets a quiet bell twelve note numbers higher, which marks the
        // chord's start over the slower brass.
        addBell(t, at, noteHz(n + 12), 0.2, 0.6);
    }
    echo(t, 0.16, 0.3, 0.3);
    finish(t, 0.85);
    return t;
}
Track complete() {
    return fanfare({72, 76, 79}, {72, 76, 79, 84}, 0.12, 0.7);
}
Track complete2() {
    return fanfare({67, 71, 74}, {67, 72, 76, 79}, 0.11, 0.9);
}
Track completed() {
    return fanfare({60, 64, 67, 72, 76}, {60, 67, 72, 76, 79}, 0.13, 1.3);
}
Track missionComplete() {
    return fanfare({67, 72, 76, 79, 84}, {72, 76, 79, 84}, 0.1, 1.1);
}

Track fail() {
    Track t = Track::mono(2.2);
    // Steps down one note number at a time. The fourth note is the long one, with more vibrato and
    // a slower release, which the i == 3 tests select.
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i)
        addTone(t, i * 0.32,
                {.freq = noteHz(notes[i]),
                 .seconds = i == 3 ? 0.8 : 0.24,
                 .wave = Wave::Triangle,
                 .env = {.attack = 0.02, .decay = 0.1, .sustain = 0.7, .release = i == 3 ? 0.5 : 0.08},
                 .volume = 0.5,
                 .vibrato = i == 3 ? 0.35 : 0.1});
    // 0.96 is 3 * 0.32, the start of the long last note, so the bass lands with it. Change it
    // along with the note spacing.
    addTone(t, 0.96,
            {.freq = noteHz(40),
             .seconds = 0.8,
             .wave = Wave::Triangle,
             .env = {.attack = 0.02, .decay = 0.4, .sustain = 0.5, .release = 0.5},
             .volume = 0.4});
    finish(t, 0.8);
    return t;
}

// Each row gives folder, file name and recipe. The file name can differ from the function's, as
// babybird_1 does, and a folder and name pair used twice makes tz_sounds stop with an error.
const Sound kEffects[] = {
    {"effect", "click", click},
    {"effect", "efbg1", efbg1},
    {"effect", "typing_keyboard", typingKeyboard},
    {"effect", "fly", fly},
    {"effect", "fly2", fly2},
    {"effect", "star0", star0},
    {"effect", "star1", star1},
    {"effect", "star2", star2},
    {"effect", "star3", star3},
    {"effect", "score", score},
    {"effect", "combo1", combo1},
    {"effect", "combo2", combo2},
    {"effect", "combo3", combo3},
    {"effect", "complete", complete},
    {"effect", "complete2", complete2},
    {"effect", "completed", completed},
    {"effect", "fail", fail},
    {"effect", "revived", revived},
    {"effect", "die", die},
    {"effect", "coin", coin},
    {"effect", "item", item},
    {"effect", "checkpoint", checkpoint},
    {"effect", "collide_screen", collideScreen},
    {"effect", "collide_screen2", collideScreen2},
    {"effect", "peck", peck},
    {"effect", "beging_peck", begingPeck},
    {"effect", "earthquake1", earthquake1},
    {"effect", "earthquake2", earthquake2},
    {"effect", "bird_collider", birdCollider},
    {"effect", "throw_away", throwAway},
    {"effect", "mission_complete", missionComplete},
    {"effect", "babybird_1", babyBird},
};

} // namespace

// The span views a static array, so references to its rows, such as those the tz_sounds jobs hold,
// stay valid for the whole run.
std::span<const Sound> effectSounds() {
    return kEffects;
}

} // namespace sounds
