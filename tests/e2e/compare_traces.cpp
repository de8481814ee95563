// SPDX-License-Identifier: MIT
// snv_compare_traces: holds the trace of a real run (in the window, or the page's) against the
// trace of the same run on the virtual machine; "the window" below stands for either.
//
// Both must hold the same events in the same order, frame hashes and all, and each event of the
// program must come within one retrace plus the sound device's latency (as the window's engine
// gave it in its "latency" lines) of its twin, on the sound device's clock. The window's program
// follows its sound device, whose clock keeps its own rate (SDL's dummy device runs some tenths of
// a per cent slow), and before the song it loads its data and opens and starts the device in real
// time, which the virtual machine does in no time. So the window's times are held against
// start + rate x the headless times, both found from the cue notes of the first counting pass,
// which the program sees as they are heard since it polls without a break there; the start and
// the rate are reported, and the rate must be within 1 % of the real one. Once the sound device is
// closed (which in the window waits for the device to give back what it holds), the closing
// picture and the credits follow the window's own clock: from the event after the close the
// times are held against that event's, and the close's cost is reported.
//
// The notes and positions that the engine releases keep their own order, and the keys theirs
// (they come from the window's other thread). A sound is traced when the program first sees it,
// at its next look; between the camp's or the swarm's steps the program looks once a step, so a
// sound heard close to a look is seen a step later in one run than in the other: the sounds must
// come in the same order, their times are reported, not held to the limit (the pictures they
// pace are).
//
//   usage: snv_compare_traces WINDOW_TRACE HEADLESS_TRACE
//          snv_compare_traces --key-time WINDOW_TRACE HEADLESS_TRACE
// The second form prints the time at which a headless run must press the window run's first key
// so that the program meets it at the same point: just after the twin of the last event of the
// program before it (the headless trace is of a run without the key).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kRetraceMs = 1000 / 70.086;
constexpr double kLargestRateError = 0.01;

struct Line {
    int number;  // in its file, from 1
    double ms;
    std::string event;
};

struct Trace {
    std::vector<Line> program, sound, keys;
    double latencyMs = 0;
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool readTrace(const char* path, Trace* trace) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "snv_compare_traces: cannot read %s\n", path);
        return false;
    }
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        std::size_t space = text.find(' ');
        char* end = nullptr;
        double ms = std::strtod(text.c_str(), &end);
        if (space == std::string::npos || end != text.c_str() + space) {
            std::fprintf(stderr, "snv_compare_traces: %s:%d is no trace line: %s\n", path, number, text.c_str());
            return false;
        }
        Line line{number, ms, text.substr(space + 1)};
        if (startsWith(line.event, "latency "))
            trace->latencyMs = std::max(trace->latencyMs, std::atof(line.event.c_str() + 8));
        else if (startsWith(line.event, "note ") || startsWith(line.event, "position ")) trace->sound.push_back(line);
        else if (startsWith(line.event, "keypress ")) trace->keys.push_back(line);
        else trace->program.push_back(line);
    }
    return true;
}

// window time = start + rate x headless time.
struct Clock {
    double start = 0;
    double rate = 1;
};

// The least-squares line through the cue notes that both runs saw before the camp began.
bool fitClock(const Trace& window, const Trace& headless, Clock* clock) {
    double campMs = -1;
    for (const Line& line : headless.program)
        if (line.event == "open indiabak.sci ok") {
            campMs = line.ms;
            break;
        }
    std::vector<std::pair<double, double>> points;
    std::size_t n = std::min(window.sound.size(), headless.sound.size());
    for (std::size_t i = 0; i < n && (campMs < 0 || headless.sound[i].ms < campMs); ++i)
        if (startsWith(headless.sound[i].event, "note 4 ") && window.sound[i].event == headless.sound[i].event)
            points.emplace_back(headless.sound[i].ms, window.sound[i].ms);
    if (points.size() < 5) {
        std::printf("only %zu cue notes of the first counting pass to set the clocks by\n", points.size());
        return false;
    }
    double mh = 0, mw = 0;
    for (auto [h, w] : points) mh += h, mw += w;
    mh /= points.size();
    mw /= points.size();
    double hh = 0, hw = 0;
    for (auto [h, w] : points) hh += (h - mh) * (h - mh), hw += (h - mh) * (w - mw);
    clock->rate = hw / hh;
    clock->start = mw - clock->rate * mh;
    return true;
}

// Compares one group; returns the number of faults found (it stops at the first difference of
// events, since all that follows would differ too).
int compare(const char* what, const std::vector<Line>& window, const std::vector<Line>& headless, const Clock& clock,
            std::optional<Clock>* afterClose, double songStartMs, double toleranceMs, bool timed, double* worstMs) {
    std::size_t n = std::min(window.size(), headless.size());
    int faults = 0;
    bool closed = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Line& w = window[i];
        const Line& h = headless[i];
        if (w.event != h.event) {
            std::printf(
                "the %s differ at real line %d and headless line %d:\n"
                "  real:     %.3f %s\n  headless: %.3f %s\n",
                what, w.number, h.number, w.ms, w.event.c_str(), h.ms, h.event.c_str());
            return faults + 1;
        }
        if (h.ms < songStartMs) continue;
        if (closed && !*afterClose) *afterClose = Clock{w.ms - h.ms, 1};
        closed = closed || h.event == "engine closeDriver";
        const Clock& c = *afterClose ? **afterClose : clock;
        double off = w.ms - (c.start + c.rate * h.ms);
        *worstMs = std::max(*worstMs, std::fabs(off));
        if (timed && std::fabs(off) > toleranceMs && ++faults <= 10)
            std::printf("%s: real line %d comes %.3f ms from its twin (line %d), more than %.3f: %s\n", what, w.number,
                        off, h.number, toleranceMs, w.event.c_str());
    }
    if (window.size() != headless.size()) {
        std::printf("the %s differ in number: %zu in the real run, %zu headless\n", what, window.size(),
                    headless.size());
        ++faults;
    }
    return faults;
}

int printKeyTime(const Trace& window, const Trace& headless) {
    if (window.keys.empty()) {
        std::fprintf(stderr, "snv_compare_traces: the real run's trace has no key\n");
        return 1;
    }
    int keyLine = window.keys[0].number;
    std::size_t before = 0;
    while (before < window.program.size() && window.program[before].number < keyLine) ++before;
    if (before == 0 || before > headless.program.size() ||
        window.program[before - 1].event != headless.program[before - 1].event) {
        std::fprintf(stderr, "snv_compare_traces: the event before the key has no twin in the headless trace\n");
        return 1;
    }
    std::printf("%.3f\n", headless.program[before - 1].ms + 0.001);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool keyTime = argc == 4 && std::string(argv[1]) == "--key-time";
    if (argc != 3 && !keyTime) {
        std::fprintf(stderr, "usage: snv_compare_traces [--key-time] WINDOW_TRACE HEADLESS_TRACE\n");
        return 2;
    }
    Trace window, headless;
    if (!readTrace(argv[argc - 2], &window) || !readTrace(argv[argc - 1], &headless)) return 2;
    if (keyTime) return printKeyTime(window, headless);
    if (window.program.size() < 100) {
        std::printf("the real run's trace holds only %zu events of the program\n", window.program.size());
        return 1;
    }
    if (window.sound.empty() || headless.sound.empty()) {
        std::printf("the song is not heard in both traces\n");
        return 1;
    }
    Clock clock;
    if (!fitClock(window, headless, &clock)) return 1;
    // A sanitizer build does the program's own work several times slower than the program users
    // run: its test gives that allowance here (SNV_TRACE_SLACK_MS), on top of the limit.
    const char* slack = std::getenv("SNV_TRACE_SLACK_MS");
    double tolerance = kRetraceMs + window.latencyMs + (slack ? std::atof(slack) : 0);
    double worstProgram = 0, worstSound = 0, worstKeys = 0;
    double songStart = headless.sound[0].ms;
    // The program's events set the clock of the closing part; the sounds and keys are not timed.
    std::optional<Clock> afterClose, unused;
    int faults = compare("program's events", window.program, headless.program, clock, &afterClose, songStart, tolerance,
                         true, &worstProgram);
    faults += compare("sounds released", window.sound, headless.sound, clock, &unused, songStart, tolerance, false,
                      &worstSound);
    unused.reset();
    faults += compare("keys", window.keys, headless.keys, clock, &unused, songStart, tolerance, false, &worstKeys);
    if (afterClose)
        std::printf("from the sound device's close on, the real run runs %.3f ms behind\n", afterClose->start);
    std::printf(
        "%zu events of the program, %zu sounds, %zu keys; the real run's start-up %.3f ms, its sound clock at "
        "%.4f %% of the virtual one; device latency %.3f ms, so within %.3f ms; the largest offsets %.3f ms "
        "(program) and %.3f ms (sounds)\n",
        window.program.size(), window.sound.size(), window.keys.size(), clock.start, 100 * clock.rate, window.latencyMs,
        tolerance, worstProgram, worstSound);
    if (std::fabs(clock.rate - 1) > kLargestRateError) {
        std::printf("the real run's sound clock runs %.3f %% off, more than %.0f %%\n", 100 * (clock.rate - 1),
                    100 * kLargestRateError);
        ++faults;
    }
    return faults == 0 ? 0 : 1;
}
