// Synthesis of the song's samples: band-limited single-cycle waves with envelopes, and drums made
// from swept sines and filtered noise.
#include "song_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCycle = 64;                      // frames per wave cycle of a pitched sample
constexpr std::uint16_t kPitchedRate = 16744;   // 64 frames per cycle: C-4 sounds at 261.63 Hz
constexpr std::uint16_t kDrumRate = 32000;
constexpr double kPeak = 0.92;                  // of full scale, leaving room for resampling overshoot

using Cycle = std::vector<double>;

// Lanczos window: tames the ringing of a truncated harmonic series.
double sigma(int n, int harmonics) {
    double x = kPi * n / (harmonics + 1);
    return std::sin(x) / x;
}

// A pulse wave high for `duty` (0..1) of the cycle, without its DC, from `harmonics` harmonics.
Cycle pulseCycle(double duty, int harmonics) {
    Cycle c(kCycle, 0.0);
    for (int n = 1; n <= harmonics; ++n) {
        double amp = 2.0 / (n * kPi) * std::sin(n * kPi * duty) * sigma(n, harmonics);
        for (int i = 0; i < kCycle; ++i) {
            double theta = 2 * kPi * i / kCycle;
            c[std::size_t(i)] += amp * std::cos(n * (theta - kPi * duty));
        }
    }
    return c;
}

// A triangle-like wave: odd harmonics falling with 1/n^2, plus a little of the second harmonic
// for a breathy edge.
Cycle fluteCycle() {
    Cycle c(kCycle, 0.0);
    for (int i = 0; i < kCycle; ++i) {
        double theta = 2 * kPi * i / kCycle;
        double v = 0;
        for (int n = 1; n <= 15; n += 2) v += (((n - 1) / 2) % 2 ? -1.0 : 1.0) * std::sin(n * theta) / (n * n);
        v += 0.12 * std::sin(2 * theta + 0.5);
        c[std::size_t(i)] = v;
    }
    return c;
}

// Attack, then an exponential fall that lands exactly on `sustain` at `end` seconds.
struct Envelope {
    double attack;   // seconds
    double decay;    // time constant, seconds
    double sustain;  // level held from `end` on, 0..1
};

double envelopeAt(const Envelope& e, double t, double end) {
    if (t < e.attack) return t / e.attack;
    if (t >= end) return e.sustain;
    double floorE = std::exp(-(end - e.attack) / e.decay);
    double x = (std::exp(-(t - e.attack) / e.decay) - floorE) / (1 - floorE);
    return e.sustain + (1 - e.sustain) * x;
}

std::vector<std::int16_t> toFrames(const std::vector<double>& v) {
    double peak = 1e-9;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = std::int16_t(std::lround(v[i] / peak * kPeak * 32767));
    return out;
}

// A pitched sample: `headCycles` cycles of attack and decay, then either `loopCycles` looped
// cycles at the sustain level or, with loopCycles 0, the end of the sound.
GdmSample pitched(const char* name, const char* file, const std::function<Cycle(int)>& wave, Envelope env,
                  int headCycles, int loopCycles, int volume) {
    int total = headCycles + loopCycles;
    double end = double(headCycles * kCycle) / kPitchedRate;
    std::vector<double> v;
    v.reserve(std::size_t(total * kCycle));
    for (int c = 0; c < total; ++c) {
        Cycle w = wave(c);
        for (int i = 0; i < kCycle; ++i) {
            double t = double(c * kCycle + i) / kPitchedRate;
            v.push_back(w[std::size_t(i)] * envelopeAt(env, t, end));
        }
    }
    GdmSample s;
    s.name = name;
    s.fileName = file;
    s.frames = toFrames(v);
    s.c4Rate = kPitchedRate;
    s.defaultVolume = volume;
    if (loopCycles > 0) {
        s.looped = true;
        s.loopStart = std::uint32_t(headCycles * kCycle);
        s.loopEnd = std::uint32_t(total * kCycle);
    }
    return s;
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

// A drum of `seconds`, one value per frame at the drum rate from `voice(t)`.
GdmSample drum(const char* name, const char* file, double seconds, int volume,
               const std::function<double(double)>& voice) {
    std::vector<double> v(std::size_t(seconds * kDrumRate));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = voice(double(i) / kDrumRate);
    // A short fade at the end so the sound never stops on a step.
    std::size_t fade = std::min<std::size_t>(v.size(), 64);
    for (std::size_t i = 0; i < fade; ++i) v[v.size() - 1 - i] *= double(i) / fade;
    GdmSample s;
    s.name = name;
    s.fileName = file;
    s.frames = toFrames(v);
    s.c4Rate = kDrumRate;
    s.defaultVolume = volume;
    return s;
}

// The six square-wave partials of a classic drum-machine cymbal: a metallic, unpitched ring.
double metal(double t) {
    static const double freqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double v = 0;
    for (double f : freqs) v += std::sin(2 * kPi * f * 2.7 * t) > 0 ? 1.0 : -1.0;
    return v / 6;
}

// Noise and metal through a first-difference high-pass: the hiss of hats and cymbals.
struct Sizzle {
    Noise noise;
    double last = 0;
    double metalShare;
};
double nextSizzle(Sizzle& s, double t) {
    double x = (1 - s.metalShare) * nextNoise(s.noise) + s.metalShare * metal(t);
    double y = x - s.last;
    s.last = x;
    return y;
}

GdmSample makeKick() {
    double phase = 0;
    Noise noise;
    return drum("kick", "KICK.SMP", 0.42, 60, [=](double t) mutable {
        double f = 46 + 125 * std::exp(-t / 0.028);
        phase += 2 * kPi * f / kDrumRate;
        double body = std::sin(phase) * std::exp(-t / 0.2) * std::min(1.0, t / 0.0015);
        double click = nextNoise(noise) * std::exp(-t / 0.0025) * 0.35;
        return std::tanh(1.8 * (body + click));
    });
}

GdmSample makeSnare() {
    Noise noise;
    double lowPassed = 0, last = 0;
    return drum("snare", "SNARE.SMP", 0.32, 52, [=](double t) mutable {
        double tone = (0.6 * std::sin(2 * kPi * 188 * t) + 0.3 * std::sin(2 * kPi * 331 * t)) * std::exp(-t / 0.045);
        double x = nextNoise(noise);
        lowPassed += 0.55 * (x - lowPassed);  // takes the harshest top off the noise
        double bright = lowPassed - 0.6 * last;
        last = lowPassed;
        double rattle = bright * std::exp(-t / 0.11);
        return (tone + 0.9 * rattle) * std::min(1.0, t / 0.0008);
    });
}

GdmSample makeHat(bool open) {
    Sizzle s{Noise{0x1234567u}, 0, 0.35};
    double decay = open ? 0.22 : 0.035;
    return drum(open ? "open hat" : "closed hat", open ? "OHAT.SMP" : "CHAT.SMP", open ? 0.5 : 0.1,
                open ? 36 : 40, [=](double t) mutable {
                    return nextSizzle(s, t) * std::exp(-t / decay) * std::min(1.0, t / 0.0005);
                });
}

GdmSample makeCrash() {
    Sizzle s{Noise{0xC0FFEEu}, 0, 0.45};
    return drum("crash", "CRASH.SMP", 1.8, 44, [=](double t) mutable {
        double swell = std::exp(-t / 0.65) + 0.5 * std::exp(-t / 0.06);
        return nextSizzle(s, t) * swell * std::min(1.0, t / 0.001);
    });
}

GdmSample makeTom() {
    double phase = 0;
    Noise noise;
    return drum("tom", "TOM.SMP", 0.5, 52, [=](double t) mutable {
        double f = 98 + 75 * std::exp(-t / 0.05);
        phase += 2 * kPi * f / kDrumRate;
        double body = (std::sin(phase) + 0.15 * std::sin(2 * phase)) * std::exp(-t / 0.22);
        double skin = nextNoise(noise) * std::exp(-t / 0.01) * 0.25;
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

}  // namespace

std::vector<GdmSample> makeSongSamples() {
    std::vector<GdmSample> s;
    // The lead sweeps its pulse width once per 128 cycles: a slow, lively shimmer that loops clean.
    constexpr int kLeadLoop = 128;
    s.push_back(pitched("lead", "LEAD.SMP",
                        [](int c) { return pulseCycle(0.25 + 0.09 * std::sin(2 * kPi * (c % kLeadLoop) / kLeadLoop), 20); },
                        Envelope{0.004, 0.09, 0.72}, 64, kLeadLoop, 48));
    Cycle flute = fluteCycle();
    s.push_back(pitched("flute", "FLUTE.SMP", [=](int) { return flute; }, Envelope{0.025, 0.12, 0.85}, 48, 32, 40));
    Cycle bass = pulseCycle(0.5, 14);
    for (int i = 0; i < kCycle; ++i) bass[std::size_t(i)] += 0.45 * std::sin(2 * kPi * i / kCycle);
    s.push_back(pitched("bass", "BASS.SMP", [=](int) { return bass; }, Envelope{0.002, 0.1, 0.6}, 48, 32, 52));
    Cycle pluck = pulseCycle(0.4, 16);
    s.push_back(pitched("pluck", "PLUCK.SMP", [=](int) { return pluck; }, Envelope{0.002, 0.12, 0.0}, 120, 0, 48));
    Cycle arp = pulseCycle(0.125, 18);
    s.push_back(pitched("arp", "ARP.SMP", [=](int) { return arp; }, Envelope{0.002, 0.05, 0.7}, 32, 32, 36));
    s.push_back(makeWoodblock());
    s.push_back(makeKick());
    s.push_back(makeSnare());
    s.push_back(makeHat(false));
    s.push_back(makeHat(true));
    s.push_back(makeTom());
    s.push_back(makeCrash());
    return s;
}

}  // namespace assets
