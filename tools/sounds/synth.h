#pragma once
// A small synthesiser for the game's sounds: oscillators, envelopes, noise and filters writing into
// float buffers. Deterministic: noise comes from a seeded generator.
//
// A Track is one or two channels of samples at kRate. A looping track wraps everything written past its
// end back to its start, so decays and echoes that run over the loop point land at the beginning and
// the loop joins without a click.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

class Noise {
  public:
    explicit Noise(uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ULL + 1) {}
    float next(); // -1..1, white

  private:
    uint64_t state_;
};

struct Track {
    std::vector<float> left, right; // right is empty for a mono track
    bool loop = false;

    static Track mono(double seconds, bool loop = false);
    static Track stereo(double seconds, bool loop = false);
    size_t frames() const { return left.size(); }
    double seconds() const { return double(frames()) / kRate; }
    bool isStereo() const { return !right.empty(); }
    // Left and right gains of a pan from -1 (left) to 1 (right), equal power.
    struct Gains {
        float left = 1, right = 1;
    };
    Gains gains(double pan) const;
    // Adds one sample at frame i; past the end it wraps (loop) or is dropped.
    void add(long i, float v, Gains g) {
        long n = long(left.size());
        if (i < 0 || i >= n) {
            if (!loop || n == 0) return;
            i = ((i % n) + n) % n;
        }
        left[size_t(i)] += v * g.left;
        if (!right.empty()) right[size_t(i)] += v * g.right;
    }
};

// How loud a note is over its life: attack to full, then decay to `sustain`, held, then release to 0.
struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.1; // seconds; sustain 0..1
    double level(double t, double held) const;                        // held: time until release starts
};

struct Tone {
    double freq = 440;    // Hz at the start
    double freqEnd = 0;   // Hz at the end (0: no sweep); swept exponentially
    double seconds = 0.2; // from note-on to the start of the release
    Wave wave = Wave::Sine;
    Envelope env = {};
    double volume = 0.5;
    double vibrato = 0; // depth in semitones
    double vibratoHz = 5.5;
    double pan = 0;
    double brightness = 1; // for Square/Saw: 1 raw, lower is softer (one-pole low-pass per note)
};
// Adds a tone starting at `start` seconds.
void addTone(Track& t, double start, const Tone& tone, uint64_t seed = 1);

// A bell or chime: a few inharmonic sine partials with exponential decays.
void addBell(Track& t, double start, double freq, double volume, double decaySeconds, double pan = 0);

// A plucked string (Karplus-Strong): warm and natural for arpeggios.
void addPluck(Track& t, double start, double freq, double volume, double seconds, double pan = 0,
              uint64_t seed = 1);

// Filtered noise: band-passed around `centre` Hz (sweeping to `centreEnd`), shaped by `env`.
struct NoiseBurst {
    double seconds = 0.2;
    double centre = 1000, centreEnd = 0; // Hz (0: fixed)
    double q = 1;                        // band width: higher is narrower
    Envelope env = {.attack = 0.002, .decay = 0.05, .sustain = 0.5, .release = 0.1};
    double volume = 0.5;
    double pan = 0;
};
void addNoise(Track& t, double start, const NoiseBurst& n, uint64_t seed = 1);

// A feedback echo over the whole track (wrapping on a loop).
void echo(Track& t, double delaySeconds, double feedback, double mix);
// A one-pole low-pass over the whole track.
void lowPass(Track& t, double cutoffHz);
// Scales the track so its loudest sample has the magnitude `peak`; fades the first and last few ms of a
// one-shot so it starts and ends in silence.
void finish(Track& t, double peak = 0.89);

double noteHz(int midi); // 69 = A4 = 440 Hz

} // namespace synth
