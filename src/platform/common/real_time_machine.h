// SPDX-License-Identifier: MIT
// What a backend that runs the program on a thread of its own against the real clock (the
// window, the page) gives the services it shares with the other such backend
// (real_time_services.cpp: keys, delay, calendar, program end, console, trace). Each such backend
// defines these four for its machine; all are called on the program's thread.
#pragma once
#include <cstdint>

// Nanoseconds since the machine's clock started (time 0 of the retrace and the cursor blink).
std::int64_t machineNowNs();

// Throws ProgramEnd when the program was asked to end (the window closed, Ctrl-C); else nothing.
void machineCheckQuit();

// Waits until a key code waits in the key buffer; `limitNs` > 0 gives up after that many
// nanoseconds. The caller has published the screen. Throws ProgramEnd when asked to end.
void machineWaitForKey(std::int64_t limitNs);

// Publishes the screen, then sleeps until `deadlineNs` on the machineNowNs clock without
// spinning (a deadline already passed returns at once). Throws ProgramEnd when asked to end.
void machineSleepUntil(std::int64_t deadlineNs);
