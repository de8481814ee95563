// SPDX-License-Identifier: MIT
// The window machine's part of the services it shares with the page (common/real_time_services.cpp):
// its clock, its quit request and its sleep. Its key wait is in window_machine.cpp.
#include <chrono>

#include "../common/real_time_machine.h"
#include "window_machine.h"

std::int64_t machineNowNs() { return windowNowNs(); }

void machineCheckQuit() { windowCheckQuit(); }

void machineSleepUntil(std::int64_t deadlineNs) {
    windowSleepUntil(windowClockStart() + std::chrono::nanoseconds(deadlineNs));
}
