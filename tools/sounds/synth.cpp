/*
 * Mixes generated samples into a Track's float buffers and then processes those buffers in place.
 * The four add functions turn a start time into a frame number and sum through Track::add, which
 * applies the pan gains and the loop wrap, so notes may overlap and come in any order. The echo
 * and the low-pass rewrite whole channels and affect only what was added before them. Peak scaling
 * belongs last, since later additions or filters would change the level it set.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Xorshift: a state of zero would stay zero, which the constructor's + 1 prevents for seed 0. The
// top 53 bits scaled by 2^-52 span 0 to 2, then shift down to centre on zero.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return float(double(state_ >> 11) * 0x1.0p-52 - 1.0);
}

Track Track::mono(double seconds, bool loop) {
    Track t;
    t.left.assign(size_t(std::lround(seconds * kRate)), 0.f);
    t.loop = loop;
    return t;
}

Track Track::stereo(double seconds, bool loop) {
    Track t = mono(seconds, loop);
    t.right = t.left;
    return t;
}

// A mono track ignores the pan. In stereo the centre gives cos(45°) * sqrt 2 = 1 on both sides,
// and hard left gives about 1.41 and 0.
Track::Gains Track::gains(double pan) const {
    if (right.empty()) return {1, 0};
    double a = (pan + 1) * M_PI / 4;
    return {float(std::cos(a) * M_SQRT2), float(std::sin(a) * M_SQRT2)};
}

// The release falls from whatever level the note had reached at `held`, so a short note does not
// jump: with an attack of 0.08 and held 0.04 it fades from 0.5. A zero attack or decay never
// reaches its division.
double Envelope::level(double t, double held) const {
    auto before = [&](double x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0;
        if (x < attack + decay) return 1 - (1 - sustain) * (x - attack) / decay;
        return sustain;
    };
    if (t < 0) return 0;
    if (t < held) return before(t);
    if (release <= 0 || t >= held + release) return 0;
    return before(held) * (1 - (t - held) / release);
}

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addTone(Track& t, double start, const Tone& s, uint64_t seed) {
    Noise noise(seed);
    long first = std::lround(start * kRate);
    long count = std::lround((s.seconds + s.env.release) * kRate);
    double total = s.seconds + s.env.release;
    double phase = 0, smooth = 0, f = s.freq;
    // The per-sample ratio is spread over the release too, so freqEnd is reached when the sound
    // dies away, not when the release starts.
    double sweep = s.freqEnd > 0 ? std::pow(s.freqEnd / s.freq, 1.0 / (total * kRate)) : 1.0;
    Track::Gains g = t.gains(s.pan);
    // The cutoff is 12 kHz times brightness, so 0.2 gives 2400 Hz. The lower clamp keeps alpha
    // above zero, which would silence the tone.
    double alpha = 1 - std::exp(-2 * M_PI * std::clamp(s.brightness, 0.01, 1.0) * 12000.0 / kRate);
    for (long k = 0; k < count; ++k) {
        double time = double(k) / kRate;
        double fk = f;
        // Vibrato bends only this sample's copy of the pitch; applied to f it would build up in
        // the sweep.
        if (s.vibrato > 0) fk *= std::pow(2.0, s.vibrato / 12 * std::sin(2 * M_PI * s.vibratoHz * time));
        f *= sweep;
        // Summing the phase in cycles keeps the wave continuous while the pitch moves; the wave
        // shapes below need it within 0 to 1.
        phase += fk / kRate;
        phase -= std::floor(phase);
        double v = 0;
        switch (s.wave) {
        case Wave::Sine:
            v = std::sin(2 * M_PI * phase);
            break;
        case Wave::Triangle:
            v = 4 * std::abs(phase - 0.5) - 1;
            break;
        case Wave::Square:
            v = phase < 0.5 ? 0.7 : -0.7;
            break;
        case Wave::Saw:
            v = 2 * phase - 1;
            break;
        case Wave::Noise:
            v = noise.next();
            break;
        }
        smooth += alpha * (v - smooth);
        t.add(first + k, float(smooth * s.volume * s.env.level(time, s.seconds)), g);
    }
}

void addBell(Track& t, double start, double freq, double volume, double decaySeconds, double pan) {
    static const double ratio[] = {1, 2, 3.01, 4.2, 5.43};
    static const double amp[] = {1, 0.45, 0.22, 0.12, 0.06};
    static const double life[] = {1, 0.6, 0.4, 0.28, 0.2};
    long first = std::lround(start * kRate);
    // After four decay times the fundamental is down to e^-4, about 2%, so the cut is barely
    // heard.
    long count = std::lround(decaySeconds * 4 * kRate);
    Track::Gains g = t.gains(pan);
    // Each partial is a decaying phasor turned by a fixed step: no sine or exponential per sample.
    double re[5], im[5], stepRe[5], stepIm[5];
    for (int p = 0; p < 5; ++p) {
        double w = 2 * M_PI * freq * ratio[p] / kRate,
               shrink = std::exp(-1.0 / (decaySeconds * life[p] * kRate));
        // Partials above about 20 kHz start at zero and stay there, as they would otherwise fold
        // back as false lower tones.
        bool audible = freq * ratio[p] < kRate / 2.2;
        re[p] = 0, im[p] = audible ? amp[p] : 0;
        stepRe[p] = std::cos(w) * shrink, stepIm[p] = std::sin(w) * shrink;
    }
    for (long k = 0; k < count; ++k) {
        double v = 0;
        for (int p = 0; p < 5; ++p) {
            v += im[p];
            double r = re[p] * stepRe[p] - im[p] * stepIm[p];
            im[p] = re[p] * stepIm[p] + im[p] * stepRe[p];
            re[p] = r;
        }
        // The partials all start at their peak, so this 2 ms ramp prevents a click.
        double attack = std::min(1.0, double(k) / (0.002 * kRate));
        t.add(first + k, float(v * volume * attack * 0.6), g);
    }
}

void addPluck(Track& t, double start, double freq, double volume, double seconds, double pan, uint64_t seed) {
    Noise noise(seed);
    // The line holds one period, 100 samples at 440 Hz; at least two keep i and j apart.
    size_t n = std::max<size_t>(2, size_t(std::lround(kRate / freq)));
    std::vector<double> line(n);
    double prev = 0;
    for (double& x : line)
        prev = x = 0.5 * prev + 0.5 * noise.next(); // a softened pick
    long first = std::lround(start * kRate);
    long count = std::lround(seconds * kRate);
    double damping = std::pow(0.5, 1.0 / (freq * seconds * 0.5)); // half loudness per half length
    Track::Gains g = t.gains(pan);
    for (long k = 0; k < count; ++k) {
        size_t i = size_t(k) % n, j = (i + 1) % n;
        double out = line[i];
        // Averaging neighbours on each trip round the line wears down high harmonics first, as on
        // a real string.
        line[i] = 0.5 * (line[i] + line[j]) * std::min(0.9995, damping);
        // A 2 ms pick and a 10 ms damp at the end: no clicks, also where a loop wraps a note round.
        double ramp = std::min({1.0, double(k) / (0.002 * kRate), double(count - k) / (0.01 * kRate)});
        t.add(first + k, float(out * volume * ramp), g);
    }
}

void addNoise(Track& t, double start, const NoiseBurst& s, uint64_t seed) {
    Noise noise(seed);
    long first = std::lround(start * kRate);
    long count = std::lround((s.seconds + s.env.release) * kRate);
    double total = s.seconds + s.env.release;
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Track::Gains g = t.gains(s.pan);
    for (long k = 0; k < count; ++k) {
        double time = double(k) / kRate;
        if (k % 32 == 0) { // band-pass (constant peak gain), recomputed as the centre sweeps
            double f = s.centreEnd > 0 ? s.centre * std::pow(s.centreEnd / s.centre, time / total) : s.centre;
            // The cap keeps the centre below half the sample rate, where the filter would break
            // down.
            double w = 2 * M_PI * std::min(f, kRate * 0.45) / kRate, alpha = std::sin(w) / (2 * s.q);
            double a0 = 1 + alpha;
            b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        }
        double x = noise.next();
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        t.add(first + k, float(y * s.volume * s.env.level(time, s.seconds) * 2), g);
    }
}

namespace {

// Runs `step` over every sample of a channel; a looping track is run twice so the filter's state at
// the start comes from the end, as it will when the sound plays round.
template <typename Step> void eachSample(Track& t, std::vector<float>& ch, Step step) {
    // Both passes read this untouched copy; reading ch again would filter a loop twice.
    std::vector<float> dry = ch;
    for (int pass = 0; pass < (t.loop ? 2 : 1); ++pass)
        for (size_t i = 0; i < ch.size(); ++i)
            ch[i] = step(dry, i, pass);
}

void eachChannel(Track& t, auto fn) {
    fn(t.left);
    if (t.isStereo()) fn(t.right);
}

} // namespace

void echo(Track& t, double delaySeconds, double feedback, double mix) {
    long d = std::max(1L, std::lround(delaySeconds * kRate));
    eachChannel(t, [&](std::vector<float>& ch) {
        std::vector<float> wet(ch.size(), 0.f);
        long n = long(ch.size());
        eachSample(t, ch, [&](const std::vector<float>& dry, size_t i, int) {
            // Each repeat feeds the next: with mix 0.25 and feedback 0.3 the echoes come at 0.25,
            // 0.075 and so on. On a loop, the double modulo brings j into range even when the
            // delay exceeds the track's length.
            long j = long(i) - d;
            if (j < 0 && t.loop) j = ((j % n) + n) % n;
            wet[i] = j >= 0 ? float(dry[size_t(j)] + feedback * wet[size_t(j)]) : 0.f;
            return float(dry[i] + mix * wet[i]);
        });
    });
}

void lowPass(Track& t, double cutoffHz) {
    double alpha = 1 - std::exp(-2 * M_PI * cutoffHz / kRate);
    eachChannel(t, [&](std::vector<float>& ch) {
        // Kept outside the per-sample step so it carries over into a loop's second pass, yet
        // starts afresh for each channel.
        double y = 0;
        eachSample(t, ch, [&](const std::vector<float>& dry, size_t i, int) {
            y += alpha * (dry[i] - y);
            return float(y);
        });
    });
}

void finish(Track& t, double peak) {
    float loudest = 0;
    eachChannel(t, [&](std::vector<float>& ch) {
        for (float v : ch)
            loudest = std::max(loudest, std::abs(v));
    });
    // A silent track has no peak to divide by and stays as it is.
    if (loudest <= 0) return;
    // One gain for both channels preserves the stereo balance.
    float gain = float(peak / loudest);
    // One-shots fade over 44 frames in and 220 out; on a loop the fades would leave a dip at the
    // seam.
    long fadeIn = t.loop ? 0 : kRate / 1000, fadeOut = t.loop ? 0 : kRate / 200;
    eachChannel(t, [&](std::vector<float>& ch) {
        long n = long(ch.size());
        for (long i = 0; i < n; ++i) {
            float g = gain;
            if (i < fadeIn) g *= float(i) / fadeIn;
            if (n - 1 - i < fadeOut) g *= float(n - 1 - i) / fadeOut;
            ch[size_t(i)] *= g;
        }
    });
}

} // namespace synth
