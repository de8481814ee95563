// SPDX-License-Identifier: MIT
// Synthesis of the song's samples: layered, detuned harmonic tones whose loops close on whole
// cycles, Karplus-Strong plucked strings, and drums from swept sines and filtered, shaped noise.
#include "song_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCycle = 64;                     // frames per wave cycle of a pitched sample
constexpr std::uint16_t kPitchedRate = 16744;  // 64 frames per cycle: C-4 sounds at 261.63 Hz
constexpr std::uint16_t kDrumRate = 32000;
constexpr double kPeak = 0.92;  // of full scale, leaving room for resampling overshoot

// Lanczos window: tames the ringing of a truncated harmonic series.
double sigma(int n, int harmonics) {
    double x = kPi * n / (harmonics + 1);
    return std::sin(x) / x;
}

// A small deterministic noise source, -1..1.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
};
double nextNoise(Noise& n) {
    n.state ^= n.state << 13;
    n.state ^= n.state >> 17;
    n.state ^= n.state << 5;
    return double(n.state) / 2147483648.0 - 1.0;
}

// A second-order filter (the usual audio cookbook forms), for shaping noise.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};
enum class FilterKind { lowPass, highPass, bandPass };
Biquad filter(FilterKind kind, double hz, double q, double rate) {
    double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    Biquad f;
    switch (kind) {
        case FilterKind::lowPass: f.b0 = (1 - c) / 2, f.b1 = 1 - c, f.b2 = (1 - c) / 2; break;
        case FilterKind::highPass: f.b0 = (1 + c) / 2, f.b1 = -(1 + c), f.b2 = (1 + c) / 2; break;
        case FilterKind::bandPass: f.b0 = alpha, f.b1 = 0, f.b2 = -alpha; break;
    }
    f.b0 /= a0, f.b1 /= a0, f.b2 /= a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

std::vector<std::int16_t> toFrames(const std::vector<double>& v) {
    double peak = 1e-9;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = std::int16_t(std::lround(v[i] / peak * kPeak * 32767));
    return out;
}

GdmSample sampleOf(const char* name, const char* file, const std::vector<double>& v, std::uint16_t rate, int volume) {
    GdmSample s;
    s.name = name;
    s.fileName = file;
    s.frames = toFrames(v);
    s.c4Rate = rate;
    s.defaultVolume = volume;
    return s;
}

// ---- Layered tones -------------------------------------------------------------------------

// One oscillator of a layered tone: a harmonic series with amplitudes amp(n), a whole number of
// cycles per loop away from the note, so it stays in tune with the loop (see layered()).
struct Layer {
    double level;
    int detuneCycles;                // whole cycles more (or fewer) than the note over one loop
    std::function<double(int)> amp;  // of harmonic n, before the Lanczos window
    int harmonics;
    double phase = 0;
};

// The harmonics of a saw, a square and a pulse of `duty`.
double sawAmp(int n) { return 1.0 / n; }
double squareAmp(int n) { return n % 2 ? 1.0 / n : 0.0; }
std::function<double(int)> pulseAmp(double duty) {
    return [=](int n) { return std::sin(n * kPi * duty) / n; };
}

// Attack, decay to a sustain level, reached by the end of the head; the loop holds it.
struct Envelope {
    double attack;   // seconds
    double decay;    // time constant, seconds
    double sustain;  // 0..1
};

double envelopeAt(const Envelope& e, double t, double end) {
    if (t < e.attack) return std::sin(0.5 * kPi * t / e.attack);
    if (t >= end) return e.sustain;
    double floorE = std::exp(-(end - e.attack) / e.decay);
    double x = (std::exp(-(t - e.attack) / e.decay) - floorE) / (1 - floorE);
    return e.sustain + (1 - e.sustain) * x;
}

// A pitched sample of `headCycles` cycles of attack and decay, then `loopCycles` looped ones.
// Each layer runs `loopCycles + detuneCycles` cycles over the loop, so every layer closes on
// itself where the loop does, and detuned layers beat slowly against each other. `bright(t)`
// darkens the harmonics over time (1: as written): a pluck that mellows as it rings.
GdmSample layered(const char* name, const char* file, std::vector<Layer> layers, Envelope env, int headCycles,
                  int loopCycles, int volume, const std::function<double(double)>& bright = nullptr) {
    int frames = (headCycles + loopCycles) * kCycle;
    int loopFrames = loopCycles * kCycle;
    double end = double(headCycles * kCycle) / kPitchedRate;
    std::vector<double> v(std::size_t(frames), 0.0);
    for (const Layer& l : layers) {
        double cyclesPerFrame = double(loopCycles + l.detuneCycles) / loopFrames;
        for (int n = 1; n <= l.harmonics; ++n) {
            double a = l.amp(n) * sigma(n, l.harmonics) * l.level;
            if (a == 0) continue;
            for (int i = 0; i < frames; ++i) {
                double t = double(i) / kPitchedRate;
                double fall = bright ? std::pow(std::min(1.0, bright(std::min(t, end))), n - 1) : 1.0;
                v[std::size_t(i)] += a * fall * std::sin(2 * kPi * n * cyclesPerFrame * i + n * l.phase);
            }
        }
    }
    for (int i = 0; i < frames; ++i) v[std::size_t(i)] *= envelopeAt(env, double(i) / kPitchedRate, end);
    GdmSample s = sampleOf(name, file, v, kPitchedRate, volume);
    s.looped = true;
    s.loopStart = std::uint32_t(headCycles * kCycle);
    s.loopEnd = std::uint32_t(frames);
    return s;
}

// ---- Plucked strings -----------------------------------------------------------------------

// A Karplus-Strong string tuned to exactly one cycle per 64 frames: a burst of soft noise
// circulating through a symmetric three-tap average, which loses its highs each time round, as
// a plucked string does. `loss` per round trip sets how long it rings; the last frames fade so
// the sound never stops on a step.
GdmSample plucked(const char* name, const char* file, double seconds, double loss, double softness, int volume,
                  std::uint32_t seed) {
    std::size_t frames = std::size_t(seconds * kPitchedRate);
    std::vector<double> v(frames, 0.0);
    Noise noise{seed};
    double smooth = 0;
    for (int i = 0; i < kCycle + 1; ++i) {
        smooth += (1 - softness) * (nextNoise(noise) - smooth);
        v[std::size_t(i)] = smooth;
    }
    for (std::size_t i = kCycle + 1; i < frames; ++i)
        v[i] = loss * (0.25 * v[i - kCycle + 1] + 0.5 * v[i - kCycle] + 0.25 * v[i - kCycle - 1]);
    // The first cycle is the raw burst; let it in gently.
    for (int i = 0; i < kCycle; ++i) v[std::size_t(i)] *= double(i) / kCycle;
    std::size_t fade = std::min<std::size_t>(frames, 2048);
    for (std::size_t i = 0; i < fade; ++i) v[frames - 1 - i] *= double(i) / double(fade);
    return sampleOf(name, file, v, kPitchedRate, volume);
}

// ---- Drums ---------------------------------------------------------------------------------

// A drum of `seconds`, one value per frame at the drum rate from `voice(t)`.
GdmSample drum(const char* name, const char* file, double seconds, int volume,
               const std::function<double(double)>& voice) {
    std::vector<double> v(std::size_t(seconds * kDrumRate));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = voice(double(i) / kDrumRate);
    // A short fade at the end so the sound never stops on a step.
    std::size_t fade = std::min<std::size_t>(v.size(), 256);
    for (std::size_t i = 0; i < fade; ++i) v[v.size() - 1 - i] *= double(i) / double(fade);
    return sampleOf(name, file, v, kDrumRate, volume);
}

// The six square-wave partials of a classic drum-machine cymbal: a metallic, unpitched ring.
double metal(double t) {
    static const double freqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double v = 0;
    for (double f : freqs) v += std::sin(2 * kPi * f * 2.7 * t) > 0 ? 1.0 : -1.0;
    return v / 6;
}

GdmSample makeKick() {
    double phase = 0;
    Noise noise;
    Biquad click = filter(FilterKind::bandPass, 3200, 0.8, kDrumRate);
    return drum("kick", "KICK.SMP", 0.45, 60, [=](double t) mutable {
        double f = 52 + 120 * std::exp(-t / 0.025) + 80 * std::exp(-t / 0.004);
        phase += 2 * kPi * f / kDrumRate;
        double body = std::sin(phase) * (0.7 * std::exp(-t / 0.13) + 0.3 * std::exp(-t / 0.04));
        double beater = click.run(nextNoise(noise)) * std::exp(-t / 0.006) * 1.4;
        return std::tanh(1.6 * (body + beater)) * std::min(1.0, t / 0.001);
    });
}

GdmSample makeSnare() {
    Noise noise;
    Biquad crack = filter(FilterKind::bandPass, 2600, 0.7, kDrumRate);
    Biquad wires = filter(FilterKind::highPass, 4500, 0.7, kDrumRate);
    double phase1 = 0, phase2 = 0;
    return drum("snare", "SNARE.SMP", 0.38, 52, [=](double t) mutable {
        double bend = 1 + 0.25 * std::exp(-t / 0.01);
        phase1 += 2 * kPi * 185 * bend / kDrumRate;
        phase2 += 2 * kPi * 330 * bend / kDrumRate;
        double head = (0.7 * std::sin(phase1) + 0.35 * std::sin(phase2)) * std::exp(-t / 0.05);
        double x = nextNoise(noise);
        double body = crack.run(x) * (std::exp(-t / 0.06) + 0.2 * std::exp(-t / 0.16));
        double sizzle = wires.run(x) * std::exp(-t / 0.12) * 0.55;
        return (0.7 * head + 1.3 * body + 1.6 * sizzle) * std::min(1.0, t / 0.0008);
    });
}

// Hats: noise and metal through a resonant high-pass and a band around the cymbal's shimmer.
GdmSample makeHat(bool open) {
    Noise noise{open ? 0x51ED27u : 0x1234567u};
    Biquad high = filter(FilterKind::highPass, 7000, 1.2, kDrumRate);
    Biquad shine = filter(FilterKind::bandPass, 10500, 1.5, kDrumRate);
    double decay = open ? 0.25 : 0.05;
    return drum(open ? "open hat" : "closed hat", open ? "OHAT.SMP" : "CHAT.SMP", open ? 0.55 : 0.12, open ? 44 : 50,
                [=](double t) mutable {
                    double x = 0.7 * nextNoise(noise) + 0.3 * metal(t);
                    double y = high.run(x) + 0.6 * shine.run(x);
                    return y * std::exp(-t / decay) * std::min(1.0, t / 0.0004);
                });
}

GdmSample makeCrash() {
    Noise noise{0xC0FFEEu};
    Biquad high = filter(FilterKind::highPass, 3500, 0.7, kDrumRate);
    Biquad body = filter(FilterKind::bandPass, 6000, 0.6, kDrumRate);
    return drum("crash", "CRASH.SMP", 2.2, 42, [=](double t) mutable {
        double x = 0.6 * nextNoise(noise) + 0.4 * metal(t * 1.03);
        double swell = std::exp(-t / 0.6) + 0.6 * std::exp(-t / 0.05);
        return (high.run(x) + 0.8 * body.run(x)) * swell * std::min(1.0, t / 0.002);
    });
}

GdmSample makeTom() {
    double phase = 0;
    Noise noise;
    Biquad skinBand = filter(FilterKind::bandPass, 1200, 0.9, kDrumRate);
    return drum("tom", "TOM.SMP", 0.55, 52, [=](double t) mutable {
        double f = 98 + 70 * std::exp(-t / 0.06);
        phase += 2 * kPi * f / kDrumRate;
        double body = (std::sin(phase) + 0.2 * std::sin(2 * phase + 0.3)) * std::exp(-t / 0.24);
        double skin = skinBand.run(nextNoise(noise)) * std::exp(-t / 0.012) * 0.8;
        return std::tanh(1.3 * (body + skin)) * std::min(1.0, t / 0.001);
    });
}

GdmSample makeWoodblock() {
    Noise noise;
    return drum("woodblock", "WOOD.SMP", 0.16, 60, [=](double t) mutable {
        double v = std::sin(2 * kPi * 1040 * t) * std::exp(-t / 0.045) +
                   0.5 * std::sin(2 * kPi * 2470 * t) * std::exp(-t / 0.02) +
                   0.22 * std::sin(2 * kPi * 3630 * t) * std::exp(-t / 0.009) +
                   0.3 * nextNoise(noise) * std::exp(-t / 0.0015);
        return v * std::min(1.0, t / 0.0004);
    });
}

// A flute: a reedy tone with its first few harmonics, a slightly detuned twin
// for air, and a breathy chiff of band-passed noise at the start of the head only.
GdmSample makeFlute() {
    static const double kHarmonics[] = {1.0, 0.45, 0.3, 0.16, 0.09, 0.05};
    auto fluteAmp = [](int n) { return n >= 1 && n <= 6 ? kHarmonics[n - 1] : 0.0; };
    GdmSample s = layered("flute", "FLUTE.SMP", {Layer{1.0, 0, fluteAmp, 6}, Layer{0.25, 1, fluteAmp, 6, 1.3}},
                          Envelope{0.04, 0.15, 0.85}, 64, 128, 40);
    Noise noise{0xF1u};
    Biquad chiff = filter(FilterKind::bandPass, 2400, 1.4, kPitchedRate);
    double peak = 0;
    for (std::int16_t f : s.frames) peak = std::max(peak, std::fabs(double(f)));
    for (std::size_t i = 0; i < 1600 && i < s.frames.size(); ++i) {
        double t = double(i) / kPitchedRate;
        double breath = chiff.run(nextNoise(noise)) * std::exp(-t / 0.025) * std::min(1.0, t / 0.004) * 0.35 * peak;
        s.frames[i] = std::int16_t(std::clamp(double(s.frames[i]) + breath, -32767.0, 32767.0));
    }
    return s;
}

}  // namespace

std::vector<GdmSample> makeSongSamples() {
    std::vector<GdmSample> s;
    // The lead: two saws a few cents apart over a hollow pulse, for body; they beat once per
    // loop, a slow chorus.
    s.push_back(
        layered("lead", "LEAD.SMP",
                {Layer{1.0, 0, sawAmp, 24}, Layer{0.8, 1, sawAmp, 24, 0.7}, Layer{0.6, -1, pulseAmp(0.3), 24, 2.1}},
                Envelope{0.006, 0.12, 0.75}, 64, 192, 48));
    s.push_back(makeFlute());
    // The bass: a plucked square and saw whose highs mellow a little as it rings, over a sine: bright
    // enough to be heard on small speakers.
    s.push_back(layered("bass", "BASS.SMP",
                        {Layer{1.0, 0, squareAmp, 23}, Layer{0.8, 0, sawAmp, 20, 0.4},
                         Layer{0.45, 0, [](int n) { return n == 1 ? 1.0 : 0.0; }, 1}},
                        Envelope{0.002, 0.14, 0.55}, 64, 64, 52,
                        [](double t) { return 0.75 + 0.25 * std::exp(-t / 0.06); }));
    // Chords are strummed on a plucked steel string.
    s.push_back(plucked("pluck", "PLUCK.SMP", 1.4, 0.9985, 0.05, 48, 0x2468ACEu));
    // Sustained, pumping arpeggios: a thin pulse and its detuned twin.
    s.push_back(layered("arp", "ARP.SMP", {Layer{1.0, 0, pulseAmp(0.125), 18}, Layer{0.7, 1, pulseAmp(0.2), 18, 1.1}},
                        Envelope{0.002, 0.05, 0.7}, 32, 128, 36));
    s.push_back(makeWoodblock());
    s.push_back(makeKick());
    s.push_back(makeSnare());
    s.push_back(makeHat(false));
    s.push_back(makeHat(true));
    s.push_back(makeTom());
    s.push_back(makeCrash());
    // Strings for the quiet parts: three saws spread over a few cents, a slow bow.
    s.push_back(layered("strings", "STRINGS.SMP",
                        {Layer{1.0, 0, sawAmp, 14}, Layer{0.9, 1, sawAmp, 14, 0.9}, Layer{0.9, -1, sawAmp, 14, 2.3}},
                        Envelope{0.18, 0.3, 0.9}, 96, 256, 40, [](double) { return 0.82; }));
    // A harp for the stars over the camp: a softer, longer string.
    s.push_back(plucked("harp", "HARP.SMP", 1.8, 0.9992, 0.55, 44, 0x13579BDu));
    return s;
}

}  // namespace assets
