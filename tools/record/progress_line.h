// SPDX-License-Identifier: MIT
// The recorder's progress on the standard error: virtual seconds done and the speed against real
// time, redrawn in place on a terminal (a few times a second), and a summary line at the end.
#pragma once
#include <chrono>
#include <cstdint>

struct ProgressLine {
    bool live = false;  // stderr is a terminal: redraw the line while working
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
};

// Starts the wall clock; `live` only when the standard error is a terminal.
void progressStart(ProgressLine& progress);

// Redraws the line for `virtualNs` of the run done, at most every quarter of a second.
void progressUpdate(ProgressLine& progress, std::int64_t virtualNs);

// Takes the live line off the terminal (before other text is printed there).
void progressClear(ProgressLine& progress);

// Ends the line with the totals: "recorded 100.3 s of virtual time in 7.9 s (12.7 times real time)".
void progressEnd(ProgressLine& progress, std::int64_t virtualNs);
