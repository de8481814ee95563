// SPDX-License-Identifier: MIT
// The window machine: the demo runs on a thread of its own (the "CPU") while the main thread is
// the hardware (SDL events into the key buffer, presentation of the screen that the demo thread
// publishes at its waits).
// These are the machine's services for other code of the window backend, such as the music
// engine's SDL glue, that runs or waits on the demo thread.
#pragma once
#include <chrono>
#include <cstdint>

// Throws ProgramEnd (common/program_end.h) with the quit status when the program was asked to end
// (window closed: 0, Ctrl-C: 130). Every wait and poll loop on the demo thread calls it, so the
// program ends within a few milliseconds. Demo thread only.
void windowCheckQuit();

// Publishes the screen (published_screen.h), then sleeps until `deadline` without spinning,
// waking early and throwing ProgramEnd when the program is asked to end. Demo thread only.
void windowSleepUntil(std::chrono::steady_clock::time_point deadline);

// The hardware looks at the published screen this long after each retrace begins: a program
// shows its picture at the retrace and publishes it at its next wait, microseconds later. So no
// picture reaches the window sooner than this after the event it answers.
constexpr std::int64_t kLookAfterRetraceNs = 2'000'000;

// When the machine's clock started (just before the demo thread): time 0 of the 70.086 Hz retrace
// and of the cursor blink. Any thread, once the machine has started.
std::chrono::steady_clock::time_point windowClockStart();

// Nanoseconds since windowClockStart(). Any thread.
std::int64_t windowNowNs();
