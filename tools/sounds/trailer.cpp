// The story scenes' sounds under audio/mp3/trailer/<chapter>/: cartoon voices (formant sweeps, no
// words), chirps, wing flaps, a sparkle, an idea chime, soft looping hearts and the chapters' music.
// A name that several chapters' lists hold has one recipe, written once per folder that names it.
#include "recipes.h"
#include "sounds.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace sounds {
namespace {

using namespace synth;

// ---- Voices ----

void addVoice(Track& t, const Syllable& s) {
    long first = long(s.start * kRate), count = long(s.seconds * kRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double p = double(i) / double(count);
        double f0 = s.from * std::pow(s.to / s.from, p);
        // A little wobble makes it sound alive rather than electronic.
        f0 *= 1 + 0.015 * std::sin(2 * M_PI * 6 * i / kRate);
        phase += f0 / kRate;
        double f1 = s.v0.f1 + (s.v1.f1 - s.v0.f1) * p, f2 = s.v0.f2 + (s.v1.f2 - s.v0.f2) * p;
        double v = 0;
        for (int k = 1; k * f0 < 5000; ++k) {
            double hz = k * f0;
            double g = std::exp(-std::pow((hz - f1) / 130, 2)) +
                       0.6 * std::exp(-std::pow((hz - f2) / 180, 2)) + 0.05 / k;
            v += g * std::sin(2 * M_PI * k * phase);
        }
        double env = std::min(1.0, p / 0.08) * std::min(1.0, (1 - p) / 0.2);
        t.add(first + i, float(v * env * s.volume * 0.25), t.gains(0));
    }
    if (s.breath > 0)
        addNoise(t, s.start - 0.03,
                 {.seconds = 0.05,
                  .centre = 1800,
                  .q = 0.6,
                  .env = {.attack = 0.01, .decay = 0.03, .sustain = 0.4, .release = 0.03},
                  .volume = 0.25 * s.breath},
                 uint64_t(s.start * 1000) + 7);
}

} // namespace

Track voice(double seconds, const std::vector<Syllable>& syllables) {
    Track t = Track::mono(seconds);
    for (const auto& s : syllables)
        addVoice(t, s);
    lowPass(t, 6000);
    finish(t, 0.8);
    return t;
}

namespace {

// A surprised, curious "ooh?" rising at its end.
Track nhinthay1() {
    return voice(0.55, {{0.02, 0.45, 260, 470, kO, kU, 0.6}});
}
// "Wow": up from a round vowel to an open one and down again.
Track wow() {
    return voice(0.9, {{0.02, 0.35, 300, 480, kU, kA, 0.6}, {0.37, 0.45, 480, 330, kA, kO, 0.55}});
}
// A happy laugh, three falling "ha"s.
Track ahaha() {
    std::vector<Syllable> s;
    for (int i = 0; i < 3; ++i)
        s.push_back({0.06 + i * 0.18, 0.13, 430.0 - i * 30, 400.0 - i * 30, kA, kE, 0.55, 1});
    return voice(0.7, s);
}
// A shy giggle, four quick high "hi"s.
Track ahihi() {
    std::vector<Syllable> s;
    for (int i = 0; i < 4; ++i)
        s.push_back({0.05 + i * 0.12, 0.08, 620.0 + (i % 2) * 40, 580.0 + (i % 2) * 40, kI, kI, 0.45, 0.8});
    return voice(0.62, s);
}

// A dreamy, contented sigh: a long "haaa" falling softly.
Track haaa() {
    return voice(1.1, {{0.04, 0.95, 420, 300, kA, kO, 0.55, 1}});
}

// A cheer: "yo" up to a long "hoo".
Track yohoo() {
    return voice(0.9, {{0.03, 0.22, 380, 520, kO, kO, 0.6, 0.6}, {0.27, 0.55, 620, 480, kU, kU, 0.6, 0.8}});
}

// "Woho!": a happy whoop, up and up.
Track woho() {
    return voice(0.85, {{0.03, 0.25, 340, 460, kO, kO, 0.6, 0.8}, {0.3, 0.45, 520, 700, kO, kU, 0.6, 0.6}});
}
// "Ehe": a small pleased chuckle.
Track ehe() {
    return voice(0.6, {{0.03, 0.16, 480, 440, kE, kE, 0.5, 0.9}, {0.24, 0.24, 520, 430, kE, kE, 0.5, 0.9}});
}

// ---- Effects ----

// A bird's two-note chirp.
} // namespace

void addChirp(Track& t, double at, double from, double to, double volume) {
    addTone(t, at,
            {.freq = from,
             .freqEnd = to,
             .seconds = 0.06,
             .env = {.attack = 0.004, .decay = 0.03, .sustain = 0.6, .release = 0.03},
             .volume = volume});
}

namespace {

Track flapsAway(int count, double gap) {
    Track t = Track::mono(count * gap + 0.25);
    for (int i = 0; i < count; ++i)
        addNoise(t, i * gap,
                 {.seconds = gap * 0.5,
                  .centre = 700.0 + 40 * i,
                  .centreEnd = 420,
                  .q = 0.8,
                  .env = {.attack = 0.015, .decay = 0.06, .sustain = 0.4, .release = gap * 0.5},
                  .volume = 0.9 - 0.15 * i},
                 uint64_t(60 + i));
    lowPass(t, 2600);
    finish(t, 0.8);
    return t;
}
// Wing beats of a take-off.
Track baydi() {
    return flapsAway(4, 0.11);
}
// A cheerful chirp and the swish of a bird passing.
Track baydi2() {
    Track t = Track::mono(0.7);
    addChirp(t, 0.0, 2600, 3400, 0.5);
    addChirp(t, 0.1, 3000, 3900, 0.45);
    addNoise(t, 0.15,
             {.seconds = 0.3,
              .centre = 900,
              .centreEnd = 2600,
              .q = 0.7,
              .env = {.attack = 0.1, .decay = 0.1, .sustain = 0.6, .release = 0.2},
              .volume = 0.4},
             91);
    finish(t, 0.8);
    return t;
}

// Birds in the trees around: a few chirps, two voices answering each other.
Track birdsAround(double seconds, int calls, double base, uint64_t seed) {
    Track t = Track::mono(seconds);
    Noise r(seed);
    for (int i = 0; i < calls; ++i) {
        double at = 0.05 + i * (seconds - 0.3) / calls + 0.04 * (r.next() + 1);
        double f = base * (1 + 0.15 * r.next());
        addChirp(t, at, f, f * 1.3, 0.4);
        addChirp(t, at + 0.08, f * 1.1, f * 1.45, 0.35);
    }
    echo(t, 0.11, 0.25, 0.3);
    finish(t, 0.7);
    return t;
}
Track birdsSound1() {
    return birdsAround(1.2, 4, 2800, 31);
}
Track birdsSound2() {
    return birdsAround(1.5, 5, 3300, 37);
}

// A hawk's attack: a harsh descending screech over a thump of the strike.
Track hawkBeattach() {
    Track t = Track::mono(0.75);
    for (double detune : {1.0, 1.012})
        addTone(t, 0.0,
                {.freq = 2300 * detune,
                 .freqEnd = 1300 * detune,
                 .seconds = 0.42,
                 .wave = Wave::Saw,
                 .env = {.attack = 0.02, .decay = 0.15, .sustain = 0.6, .release = 0.2},
                 .volume = 0.18,
                 .vibrato = 0.5,
                 .brightness = 0.4});
    addNoise(t, 0.0,
             {.seconds = 0.35,
              .centre = 2600,
              .centreEnd = 1500,
              .q = 1.2,
              .env = {.attack = 0.02, .decay = 0.1, .sustain = 0.5, .release = 0.2},
              .volume = 0.25},
             41);
    addTone(t, 0.42, {.freq = 110, .freqEnd = 50, .seconds = 0.1, .env = hit(0.12, 0.12), .volume = 0.7});
    addNoise(t, 0.42,
             {.seconds = 0.08,
              .centre = 900,
              .q = 0.7,
              .env = {.attack = 0.002, .decay = 0.06, .sustain = 0.3, .release = 0.08},
              .volume = 0.5},
             43);
    lowPass(t, 7000);
    finish(t, 0.85);
    return t;
}
// A hawk's heavy, slow wing beats sweeping past.
Track hawkMove() {
    Track t = Track::mono(1.0);
    for (int i = 0; i < 3; ++i)
        addNoise(t, i * 0.28,
                 {.seconds = 0.2,
                  .centre = 380.0 + 30 * i,
                  .centreEnd = 220,
                  .q = 0.7,
                  .env = {.attack = 0.03, .decay = 0.08, .sustain = 0.5, .release = 0.15},
                  .volume = 0.95},
                 uint64_t(50 + i));
    lowPass(t, 1600);
    finish(t, 0.85);
    return t;
}

// A round, soft bell: the egg is there.
Track bong() {
    Track t = Track::mono(1.6);
    addBell(t, 0, noteHz(72), 0.6, 1.4);
    addBell(t, 0, noteHz(84), 0.25, 0.9);
    echo(t, 0.12, 0.25, 0.3);
    finish(t, 0.8);
    return t;
}

// The defeated hawk: a squawk falling away, a flurry of feathers.
Track dinoDie() {
    Track t = Track::mono(1.1);
    addTone(t, 0.0,
            {.freq = 1500,
             .freqEnd = 380,
             .seconds = 0.7,
             .wave = Wave::Saw,
             .env = {.attack = 0.01, .decay = 0.2, .sustain = 0.5, .release = 0.3},
             .volume = 0.25,
             .vibrato = 0.8,
             .brightness = 0.35});
    addNoise(t, 0.1,
             {.seconds = 0.6,
              .centre = 1200,
              .centreEnd = 500,
              .q = 0.6,
              .env = {.attack = 0.05, .decay = 0.2, .sustain = 0.4, .release = 0.3},
              .volume = 0.3},
             61);
    lowPass(t, 5000);
    finish(t, 0.85);
    return t;
}
// Hungry chicks: quick high peeps, several voices.
Track peeps(double seconds, int count, double base, uint64_t seed) {
    Track t = Track::mono(seconds);
    Noise r(seed);
    for (int i = 0; i < count; ++i) {
        double at = 0.03 + i * (seconds - 0.15) / count, f = base * (1 + 0.2 * r.next());
        addTone(t, at,
                {.freq = f,
                 .freqEnd = f * 1.25,
                 .seconds = 0.07,
                 .env = {.attack = 0.005, .decay = 0.03, .sustain = 0.7, .release = 0.03},
                 .volume = 0.45});
    }
    finish(t, 0.75);
    return t;
}
Track chimcon() {
    return peeps(0.9, 7, 3600, 71);
}
Track chimcon2() {
    return peeps(1.2, 9, 4100, 73);
}

Track chimcon1() {
    return peeps(1.4, 10, 3300, 79);
}
// A soft whoosh of wings gliding by in the night.
Track woft() {
    Track t = Track::mono(0.9);
    addNoise(t, 0.0,
             {.seconds = 0.7,
              .centre = 500,
              .centreEnd = 1400,
              .q = 0.6,
              .env = {.attack = 0.25, .decay = 0.2, .sustain = 0.5, .release = 0.3},
              .volume = 0.8},
             83);
    lowPass(t, 3000);
    finish(t, 0.8);
    return t;
}

// The idea: a bright rising chime.
Track bongden() {
    Track t = Track::mono(1.3);
    int notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i)
        addBell(t, i * 0.07, noteHz(notes[i]), 0.5, 0.6);
    echo(t, 0.09, 0.3, 0.3);
    finish(t, 0.8);
    return t;
}
// The gem: a glittering sparkle of high bells.
Track vienngoc() {
    Track t = Track::mono(1.4);
    Noise r(17);
    for (int i = 0; i < 14; ++i) {
        double at = i * 0.05 + 0.02 * (r.next() + 1);
        addBell(t, at, noteHz(88 + int((r.next() + 1) * 8)), 0.25 - i * 0.012, 0.25);
    }
    addNoise(t, 0,
             {.seconds = 0.6,
              .centre = 9000,
              .q = 1.5,
              .env = {.attack = 0.05, .decay = 0.2, .sustain = 0.3, .release = 0.4},
              .volume = 0.06},
             23);
    echo(t, 0.07, 0.3, 0.3);
    finish(t, 0.75);
    return t;
}
// Love at first sight, played round and round while the hearts beat: a soft heartbeat (two beats of
// 400 ms) under a dreamy shimmer. Seamless.
Track conmat() {
    Track t = Track::stereo(0.8, true);
    for (int b = 0; b < 2; ++b) {
        double at = b * 0.4;
        addTone(t, at, {.freq = 90, .freqEnd = 55, .seconds = 0.06, .env = hit(0.08, 0.08), .volume = 0.7});
        addTone(t, at + 0.14,
                {.freq = 80, .freqEnd = 50, .seconds = 0.05, .env = hit(0.07, 0.07), .volume = 0.5});
    }
    for (int k = 0; k < 4; ++k)
        addBell(t, k * 0.2, noteHz(84 + (k % 2) * 3), 0.08, 0.35, k % 2 ? 0.5 : -0.5);
    finish(t, 0.7);
    return t;
}
// Hearts floating up: soft rising bloops, seamless.
Track bloops(double seconds, int count, int base, uint64_t seed) {
    Track t = Track::stereo(seconds, true);
    Noise r(seed);
    for (int i = 0; i < count; ++i) {
        double at = i * seconds / count;
        double f = noteHz(base + int((r.next() + 1) * 5));
        addTone(t, at,
                {.freq = f,
                 .freqEnd = f * 1.6,
                 .seconds = 0.09,
                 .env = {.attack = 0.01, .decay = 0.08, .sustain = 0.3, .release = 0.12},
                 .volume = 0.4,
                 .pan = r.next() * 0.6});
    }
    echo(t, 0.13, 0.3, 0.3);
    finish(t, 0.6);
    return t;
}
Track balloon() {
    return bloops(1.6, 4, 72, 5);
}
Track balloon2() {
    return bloops(2.0, 5, 79, 9);
}

// ---- Music ----

} // namespace

Track song(const std::vector<Bar>& bars, const std::vector<Note>& melody, double beat, bool warm) {
    const double bar = 4 * beat;
    Track t = Track::stereo(bars.size() * bar, true);
    for (size_t b = 0; b < bars.size(); ++b) {
        for (int k : {0, 2})
            addTone(t, b * bar + k * beat,
                    {.freq = noteHz(bars[b].bass),
                     .seconds = beat * 1.3,
                     .wave = Wave::Triangle,
                     .env = {.attack = 0.01, .decay = 0.4, .sustain = 0.5, .release = 0.3},
                     .volume = 0.36});
        for (int i = 0; i < 3; ++i)
            addTone(t, b * bar,
                    {.freq = noteHz(bars[b].pad[i]),
                     .seconds = bar * 0.92,
                     .wave = warm ? Wave::Saw : Wave::Triangle,
                     .env = {.attack = warm ? 0.5 : 0.08, .decay = 0.5, .sustain = 0.7, .release = 0.6},
                     .volume = warm ? 0.05 : 0.07,
                     .pan = (i - 1) * 0.5,
                     .brightness = 0.1});
        if (!warm)
            for (int k = 0; k < 8; ++k)
                addPluck(t, b * bar + k * beat / 2, noteHz(bars[b].pad[k % 3] + 12), k % 2 ? 0.16 : 0.22,
                         beat, k % 2 ? 0.4 : -0.4, uint64_t(b * 8 + k + 3));
    }
    for (const Note& n : melody) {
        addTone(t, n.beat * beat,
                {.freq = noteHz(n.midi),
                 .seconds = n.beats * beat * 0.85,
                 .wave = Wave::Sine,
                 .env = {.attack = warm ? 0.06 : 0.03, .decay = 0.2, .sustain = 0.6, .release = 0.3},
                 .volume = 0.22,
                 .vibrato = warm ? 0.15 : 0.1,
                 .pan = 0.1});
        addBell(t, n.beat * beat, noteHz(n.midi + (warm ? 0 : 12)), warm ? 0.06 : 0.05, 0.5, 0.1);
    }
    if (!warm) // birds answering each other in the trees
        for (size_t b = 1; b < bars.size(); b += 2) {
            addChirp(t, b * bar + 3.5 * beat, 3100, 3800, 0.06);
            addChirp(t, b * bar + 3.65 * beat, 3300, 4100, 0.05);
        }
    echo(t, beat * 0.75, 0.25, 0.2);
    finish(t, 0.85);
    return t;
}

namespace {

// The forest tune: light, eight bars in G at 120 beats a minute.
Track bgScreen1() {
    const Bar G{43, {59, 62, 67}}, C{48, {60, 64, 67}}, D{50, {62, 66, 69}}, Em{40, {59, 64, 67}};
    std::vector<Note> m = {{0, 1, 74},   {1, 0.5, 76},   {1.5, 0.5, 74},  {2, 1, 71},      {3, 1, 67},
                           {4, 1.5, 72}, {5.5, 0.5, 71}, {6, 1, 69},      {7, 1, 72},      {8, 1, 74},
                           {9, 1, 79},   {10, 1, 78},    {11, 1, 76},     {12, 2, 74},     {14, 1, 71},
                           {15, 1, 74},  {16, 1, 76},    {17, 0.5, 74},   {17.5, 0.5, 72}, {18, 1, 71},
                           {19, 1, 67},  {20, 1.5, 72},  {21.5, 0.5, 74}, {22, 1, 76},     {23, 1, 78},
                           {24, 2, 79},  {26, 1, 78},    {27, 1, 74},     {28, 3, 67}};
    return song({G, C, D, G, Em, C, D, G}, m, 0.5, false);
}
// The warm theme of the couple: eight bars in F at 84 beats a minute.
Track bgEndscreen() {
    const Bar F{41, {57, 60, 65}}, Dm{38, {57, 62, 65}}, Bb{46, {58, 62, 65}}, C{48, {60, 64, 67}};
    std::vector<Note> m = {{0, 2, 69},  {2, 1, 72},  {3, 1, 70},  {4, 3, 69},  {7, 1, 65},  {8, 2, 67},
                           {10, 1, 69}, {11, 1, 70}, {12, 3, 72}, {15, 1, 74}, {16, 2, 77}, {18, 1, 76},
                           {19, 1, 74}, {20, 3, 72}, {23, 1, 69}, {24, 2, 70}, {26, 2, 67}, {28, 4, 65}};
    return song({F, Dm, Bb, C, F, Dm, Bb, C}, m, 60.0 / 84, true);
}

// The nest tune: calm and homely, eight bars in D at 96 beats a minute.
Track bgScreen2() {
    const Bar D{38, {57, 62, 66}}, G{43, {59, 62, 67}}, A{45, {57, 61, 64}}, Bm{47, {59, 62, 66}};
    std::vector<Note> m = {{0, 1.5, 74},  {1.5, 0.5, 76},  {2, 2, 78},     {4, 1, 79},  {5, 1, 78},
                           {6, 2, 76},    {8, 1.5, 76},    {9.5, 0.5, 78}, {10, 2, 73}, {12, 1, 74},
                           {13, 1, 76},   {14, 2, 78},     {16, 2, 81},    {18, 1, 79}, {19, 1, 78},
                           {20, 2, 76},   {22, 2, 74},     {24, 1, 71},    {25, 1, 73}, {26, 2, 74},
                           {28, 1.5, 76}, {29.5, 0.5, 73}, {30, 2, 74}};
    return song({D, G, A, D, Bm, G, A, D}, m, 60.0 / 96, false);
}

// The dusk theme of the full nest: tender, eight bars in A flat at 72 beats a minute.
Track bgEndgame2() {
    const Bar Ab{44, {60, 63, 68}}, Fm{41, {60, 65, 68}}, Db{49, {61, 65, 68}}, Eb{51, {58, 63, 67}};
    std::vector<Note> m = {{0, 2, 72},  {2, 1, 75},  {3, 1, 72},  {4, 3, 77},  {7, 1, 75},  {8, 2, 73},
                           {10, 2, 77}, {12, 3, 75}, {15, 1, 70}, {16, 2, 72}, {18, 1, 75}, {19, 1, 80},
                           {20, 3, 77}, {23, 1, 73}, {24, 2, 72}, {26, 2, 70}, {28, 4, 68}};
    return song({Ab, Fm, Db, Eb, Ab, Fm, Db, Eb}, m, 60.0 / 72, true);
}
// A bright little fanfare of joy: four bars in C at 132 beats a minute, heard once over the theme.
Track bgEndgame1() {
    const Bar C{36, {60, 64, 67}}, F{41, {60, 65, 69}}, G{43, {59, 62, 67}};
    std::vector<Note> m = {{0, 0.5, 72},   {0.5, 0.5, 76}, {1, 0.5, 79}, {1.5, 1.5, 84}, {4, 0.5, 81},
                           {4.5, 0.5, 77}, {5, 1, 81},     {6, 2, 84},   {8, 0.5, 79},   {8.5, 0.5, 83},
                           {9, 1, 86},     {10, 2, 83},    {12, 1, 84},  {13, 3, 88}};
    return song({C, F, G, C}, m, 60.0 / 132, false);
}

// The hawks' and the night's tune: low and uneasy, eight bars in D minor at 88 beats a minute.
Track bgScreen() {
    const Bar Dm{38, {57, 62, 65}}, Bb{46, {58, 62, 65}}, Gm{43, {58, 62, 67}}, A{45, {57, 61, 64}};
    std::vector<Note> m = {{0, 2, 69},  {2, 1, 70},  {3, 1, 69},  {4, 3, 67},  {8, 2, 65},  {10, 1, 67},
                           {11, 1, 69}, {12, 3, 64}, {16, 2, 74}, {18, 1, 72}, {19, 1, 70}, {20, 3, 69},
                           {24, 2, 67}, {26, 1, 65}, {27, 1, 64}, {28, 4, 62}};
    return song({Dm, Bb, Gm, A, Dm, Bb, Gm, A}, m, 60.0 / 88, true);
}
// The chicks' tune: bouncy and bright, eight bars in G at 126 beats a minute.
Track bgEndscreen1() {
    const Bar G{43, {59, 62, 67}}, Em{40, {59, 64, 67}}, C{48, {60, 64, 67}}, D{50, {62, 66, 69}};
    std::vector<Note> m = {{0, 1, 79},  {1, 1, 81},  {2, 2, 83},  {4, 1, 84},  {5, 1, 83},  {6, 2, 79},
                           {8, 1, 76},  {9, 1, 79},  {10, 2, 81}, {12, 1, 78}, {13, 1, 79}, {14, 2, 81},
                           {16, 1, 83}, {17, 1, 84}, {18, 2, 86}, {20, 1, 84}, {21, 1, 83}, {22, 2, 79},
                           {24, 1, 76}, {25, 1, 78}, {26, 2, 79}, {28, 4, 79}};
    return song({G, Em, C, D, G, Em, C, D}, m, 60.0 / 126, false);
}

const Sound kTrailer[] = {
    {"trailer/1", "bg_screen1", bgScreen1, 112},
    {"trailer/1", "bg_endscreen", bgEndscreen, 112},
    {"trailer/1", "sfx_nhinthay1", nhinthay1},
    {"trailer/1", "sfx_wow", wow},
    {"trailer/1", "sfx_conmat", conmat},
    {"trailer/1", "sfx_bongden", bongden},
    {"trailer/1", "sfx_ahaha", ahaha},
    {"trailer/1", "sfx_vienngoc", vienngoc},
    {"trailer/1", "sfx_ahihi", ahihi},
    {"trailer/1", "sfx_baydi", baydi},
    {"trailer/1", "sfx_baydi2", baydi2},
    {"trailer/1", "sfx_balloon", balloon},
    {"trailer/1", "sfx_balloon2", balloon2},
    {"trailer/2", "bg_screen2", bgScreen2, 112},
    {"trailer/2", "sfx_haaa", haaa},
    {"trailer/2", "sfx_birds_sound1", birdsSound1},
    {"trailer/2", "sfx_birds_sound2", birdsSound2},
    {"trailer/2", "sfx_ahihi", ahihi},
    {"trailer/2", "sfx_bongden", bongden},
    {"trailer/2", "sfx_baydi", baydi},
    {"trailer/3", "bg_screen1", bgScreen1, 112},
    {"trailer/3", "bg_screen2", bgScreen2, 112},
    {"trailer/3", "hawk_beattach", hawkBeattach},
    {"trailer/3", "hawk_move", hawkMove},
    {"trailer/3", "bg_endscreen", bgEndscreen, 112},
    {"trailer/3", "sfx_birds_sound1", birdsSound1},
    {"trailer/4", "bg_screen1", bgScreen1, 112},
    {"trailer/4", "sfx_birds_sound1", birdsSound1},
    {"trailer/4", "sfx_baydi", baydi},
    {"trailer/4", "bg_endgame2", bgEndgame2, 112},
    {"trailer/4", "sfx_bong", bong},
    {"trailer/4", "bg_endgame1", bgEndgame1, 112},
    {"trailer/4", "sfx_yohoo", yohoo},
    {"trailer/5", "bg_screen", bgScreen, 112},
    {"trailer/5", "hawk_beattach", hawkBeattach},
    {"trailer/5", "hawk_move", hawkMove},
    {"trailer/5", "dino_die", dinoDie},
    {"trailer/5", "sfx_baydi", baydi},
    {"trailer/5", "bg_endscreen1", bgEndscreen1, 112},
    {"trailer/5", "sfx_woho", woho},
    {"trailer/5", "sfx_chimcon", chimcon},
    {"trailer/5", "sfx_ahihi", ahihi},
    {"trailer/5", "sfx_ehe", ehe},
    {"trailer/5", "sfx_chimcon2", chimcon2},
    {"trailer/6", "bg_screen", bgScreen, 112},
    {"trailer/6", "sfx_chimcon1", chimcon1},
    {"trailer/6", "sfx_chimcon2", chimcon2},
    {"trailer/6", "sfx_baydi", baydi},
    {"trailer/6", "sfx_baydi2", baydi2},
    {"trailer/6", "bg_endgame2", bgEndgame2, 112},
    {"trailer/6", "sfx_woft", woft},
};

} // namespace

std::span<const Sound> trailerSounds() {
    return kTrailer;
}

synth::Track trailerTrack(const char* name) {
    for (const Sound& s : kTrailer)
        if (std::string_view(s.name) == name) return s.make();
    return Track::mono(0.1);
}

} // namespace sounds
