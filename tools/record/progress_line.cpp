// SPDX-License-Identifier: MIT
// The progress line, timed by the recorder's own wall clock (the demo sees only the virtual one).
#include "progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace {

// Measured on the steady clock, which never runs backwards, so a change of the system's time
// cannot make this negative.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void draw(const ProgressLine& progress, std::int64_t virtualNs, const char* start, const char* end) {
    double wall = secondsSince(progress.started);
    double done = double(virtualNs) / 1e9;
    // In the first millisecond the divisor is too near zero for a meaningful speed, so only the
    // virtual time is shown.
    if (wall > 0.001) {
        std::fprintf(stderr, "%s%.1f s of virtual time in %.1f s (%.1f times real time)%s", start, done, wall,
                     done / wall, end);
    } else {
        std::fprintf(stderr, "%s%.1f s of virtual time%s", start, done, end);
    }
    std::fflush(stderr);
}

}  // namespace

void progressStart(ProgressLine& progress) {
    progress.live = ::isatty(2) == 1;
    // Setting lastDrawn here too holds the first redraw back until 250 ms have passed.
    progress.started = progress.lastDrawn = std::chrono::steady_clock::now();
}

void progressUpdate(ProgressLine& progress, std::int64_t virtualNs) {
    if (!progress.live) return;
    auto now = std::chrono::steady_clock::now();
    if (now - progress.lastDrawn < std::chrono::milliseconds(250)) return;
    progress.lastDrawn = now;
    // The carriage return goes back to the line's start to overwrite it, and the escape sequence
    // erases what a longer earlier line left behind.
    draw(progress, virtualNs, "\rrecording: ", "\x1b[K");
}

void progressClear(ProgressLine& progress) {
    if (!progress.live) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

// Unlike the update, this does not ask for `live`, so a redirected standard error gets the totals
// too.
void progressEnd(ProgressLine& progress, std::int64_t virtualNs) { draw(progress, virtualNs, "recorded ", "\n"); }
