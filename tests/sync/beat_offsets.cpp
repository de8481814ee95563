// SPDX-License-Identifier: MIT
// How long after each beat's sound its picture appeared: the sound recorded at a null sink's
// monitor (snv_sync_monitor_record) is matched beat by beat with the recorder's WAV of the same
// demo, whose trace gives each beat's frame; the pictures come from snv_sync_screen_watch.
//   usage: snv_sync_beat_offsets REF.wav REF.trace MON.raw MON.stamps SCREEN.txt BEATS
// Prints each beat's offset, their median and range, and exits 1 when the median is over 10 ms,
// a beat over 17 ms or more than 2 ms early, a beat cannot be matched or has no picture, a
// picture's time is uncertain by more than 4 ms, or the recording lost a block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100;
constexpr double kMedianLimitMs = 10, kLateLimitMs = 17, kEarlyLimitMs = -2;
// The first beats come within half a second of the first sound, while the server still sets up
// the stream (and the window shows its first picture): measured and shown, not counted.
constexpr int kSettlingBeats = 2;
constexpr double kUncertainLimitMs = 4;  // a picture timed no better than this is no measurement

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "snv_sync_beat_offsets: %s\n", what.c_str());
    std::exit(2);
}

std::vector<char> readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) fail(std::string("cannot read ") + name);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// 16-bit stereo frames as one channel (left + right).
std::vector<float> monoOf(const char* bytes, std::size_t size) {
    std::vector<float> mono(size / 4);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        std::int16_t l, r;
        std::memcpy(&l, bytes + 4 * i, 2);
        std::memcpy(&r, bytes + 4 * i + 2, 2);
        mono[i] = float(l) + float(r);
    }
    return mono;
}

// The "data" chunk of a 16-bit stereo WAV.
std::vector<float> readWav(const char* name) {
    std::vector<char> file = readFile(name);
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        std::uint32_t size;
        std::memcpy(&size, file.data() + at + 4, 4);
        if (std::memcmp(file.data() + at, "data", 4) == 0)
            return monoOf(file.data() + at + 8, std::min<std::size_t>(size, file.size() - at - 8));
        at += 8 + size + (size & 1);
    }
    fail(std::string(name) + " has no data chunk");
}

// The first `beats` notes on the counted channel, as frames of the recorder's WAV (which starts
// at the trace's time 0).
std::vector<double> readBeats(const char* name, int beats) {
    std::ifstream in(name);
    if (!in) fail(std::string("cannot read ") + name);
    std::vector<double> frames;
    std::string line;
    while (std::getline(in, line) && int(frames.size()) < beats) {
        double ms;
        char event[16];
        if (std::sscanf(line.c_str(), "%lf %15s", &ms, event) == 2 && std::strcmp(event, "note") == 0 &&
            line.find(" note 4 ") != std::string::npos)
            frames.push_back(ms * kRate / 1000);
    }
    if (int(frames.size()) < beats) fail(std::string(name) + " has fewer beats than asked for");
    return frames;
}

struct Stamp {
    double frame;
    double ns;
};

// The first frame louder than a soft note: where the song starts.
long firstSound(const std::vector<float>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > 400) return long(i);
    return -1;
}

// The shift of `mon` against `ref` around `guess` (within `reach` frames) that matches the
// reference's frames [from, to) best, and how well (normalised correlation).
std::pair<long, double> bestShift(const std::vector<float>& ref, const std::vector<float>& mon, long from, long to,
                                  long guess, long reach) {
    from = std::max(from, 0L);
    to = std::min<long>(to, long(ref.size()));
    double refEnergy = 0;
    for (long i = from; i < to; ++i) refEnergy += double(ref[i]) * ref[i];
    long best = guess;
    double bestScore = -2;
    for (long shift = guess - reach; shift <= guess + reach; ++shift) {
        if (from + shift < 0 || to + shift > long(mon.size())) continue;
        double dot = 0, energy = 0;
        for (long i = from; i < to; ++i) {
            dot += double(ref[i]) * mon[i + shift];
            energy += double(mon[i + shift]) * mon[i + shift];
        }
        double score = (refEnergy > 0 && energy > 0) ? dot / std::sqrt(refEnergy * energy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = shift;
        }
    }
    return {best, bestScore};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: snv_sync_beat_offsets REF.wav REF.trace MON.raw MON.stamps SCREEN.txt BEATS\n");
        return 64;
    }
    int beatCount = std::atoi(argv[6]);
    std::vector<float> ref = readWav(argv[1]);
    std::vector<double> beats = readBeats(argv[2], beatCount);
    std::vector<char> monBytes = readFile(argv[3]);
    std::vector<float> mon = monoOf(monBytes.data(), monBytes.size());

    std::vector<Stamp> stamps;
    long long overflows = -1;
    {
        std::ifstream in(argv[4]);
        std::string line;
        while (std::getline(in, line)) {
            double f, ns;
            long long n;
            if (std::sscanf(line.c_str(), "overflows %lld", &n) == 1) overflows = n;
            else if (std::sscanf(line.c_str(), "%lf %lf", &f, &ns) == 2) stamps.push_back({f, ns});
        }
    }
    if (stamps.size() < 100 || overflows < 0) fail(std::string(argv[4]) + " is not a whole recording");

    struct Change {
        double ns;
        std::string hash;
        double uncertainMs;  // half the time between the two looks around it
    };
    std::vector<Change> changes;
    double longestLookGapMs = -1;
    {
        std::ifstream in(argv[5]);
        std::string line;
        bool first = true;
        std::string initial;
        while (std::getline(in, line)) {
            double ns, gap, between = 0;
            char hash[32];
            long long looks;
            if (std::sscanf(line.c_str(), "looks %lld longest-gap-ns %lf", &looks, &gap) == 2)
                longestLookGapMs = gap / 1e6;
            else if (std::sscanf(line.c_str(), "%lf %31s %lf", &ns, hash, &between) >= 2) {
                // The first line is the screen as it was; a picture that stays less than 100 ms
                // is none of the beats' (a window that maps, a mode that changes).
                if (!changes.empty() && ns - changes.back().ns < 100e6) changes.pop_back();
                const std::string& before = changes.empty() ? initial : changes.back().hash;
                if (first) initial = hash;
                else if (hash != before) changes.push_back({ns, hash, between / 2e6});
                first = false;
            }
        }
    }
    if (longestLookGapMs < 0) fail(std::string(argv[5]) + " is not a whole watch");

    long refStart = firstSound(ref), monStart = firstSound(mon);
    if (refStart < 0 || monStart < 0) fail("no sound in the reference or in the monitor's recording");

    // The monitor's clock over the beats: a straight line through the stamps from a little before
    // the first beat to a little after the last (the null sink plays on the system's clock; the
    // server may settle its own timing when a stream starts, before the song). A block lost on
    // the way shows as a step away from that line.
    double spanFrom = double(monStart) - kRate / 4,
           spanTo = double(monStart) + beats.back() - beats.front() + kRate / 4;
    std::vector<Stamp> span;
    for (const Stamp& s : stamps)
        if (s.frame >= spanFrom && s.frame <= spanTo) span.push_back(s);
    if (span.size() < 100) fail(std::string(argv[4]) + " does not cover the beats");
    double n = double(span.size()), sf = 0, sn = 0, sff = 0, sfn = 0;
    for (const Stamp& s : span) {
        sf += s.frame;
        sn += s.ns;
    }
    double mf = sf / n, mn = sn / n;
    for (const Stamp& s : span) {
        sff += (s.frame - mf) * (s.frame - mf);
        sfn += (s.frame - mf) * (s.ns - mn);
    }
    double slope = sfn / sff, intercept = mn - slope * mf;
    double worstStampMs = 0;
    for (const Stamp& s : span)
        worstStampMs = std::max(worstStampMs, std::fabs(s.ns - (intercept + slope * s.frame)) / 1e6);
    auto nsOfFrame = [&](double frame) { return intercept + slope * frame; };
    std::printf(
        "monitor: %zu frames, %zu stamps over the beats at %.6f of the nominal rate, within %.2f ms of their "
        "line, %lld overflows; screen looked at with gaps of at most %.2f ms\n",
        mon.size(), span.size(), 1e9 / kRate / slope, worstStampMs, overflows, longestLookGapMs);

    long shift = monStart - refStart;
    std::vector<double> offsets;
    bool ok = true;
    for (int k = 0; k < beatCount; ++k) {
        long beat = long(std::lround(beats[k]));
        // A beat's sound, matched within 30 ms of the last beat's shift: the song's patterns repeat
        // every 333 ms, and a server that drops a quantum moves everything after it.
        auto [found, score] = bestShift(ref, mon, beat - 441, beat + 3969, shift, 1323);
        if (score < 0.8) {
            std::printf("beat %2d: its sound is not found in the recording (best match %.2f)\n", k + 1, score);
            ok = false;
            continue;
        }
        shift = found;
        double soundNs = nsOfFrame(double(beat + shift));
        const Change* picture = nullptr;
        for (const Change& c : changes)
            if (c.ns > soundNs - 50e6 && c.ns < soundNs + 150e6) {
                picture = &c;
                break;
            }
        if (!picture) {
            std::printf("beat %2d: no new picture within 50 ms before and 150 ms after its sound\n", k + 1);
            ok = false;
            continue;
        }
        double offset = (picture->ns - soundNs) / 1e6;
        bool counted = k >= kSettlingBeats;
        if (counted) offsets.push_back(offset);
        std::printf("beat %2d: picture %+6.1f ms (+-%.1f) after its sound (sound matched %.3f, shift %ld frames)%s\n",
                    k + 1, offset, picture->uncertainMs, score, shift, counted ? "" : ", not counted");
        if (counted && picture->uncertainMs > kUncertainLimitMs) {
            std::printf("FAIL beat %d: the screen was not looked at often enough to time its picture\n", k + 1);
            ok = false;
        }
    }
    if (offsets.empty()) fail("no beat was measured");
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    std::size_t m = sorted.size();
    double median = m % 2 ? sorted[m / 2] : (sorted[m / 2 - 1] + sorted[m / 2]) / 2;
    std::printf("median %.1f ms, range %.1f to %.1f ms over %zu beats\n", median, sorted.front(), sorted.back(), m);
    if (overflows != 0 || worstStampMs > 3) {
        std::printf("FAIL the recording lost blocks (%lld overflows, a stamp %.2f ms off the line)\n", overflows,
                    worstStampMs);
        ok = false;
    }
    if (median > kMedianLimitMs || sorted.back() > kLateLimitMs || sorted.front() < kEarlyLimitMs) {
        std::printf("FAIL limits: median at most %.0f ms, every beat from %.0f to %.0f ms\n", kMedianLimitMs,
                    kEarlyLimitMs, kLateLimitMs);
        ok = false;
    }
    return ok ? 0 : 1;
}
