// SPDX-License-Identifier: MIT
// The web machine's part of the services it shares with the window (common/real_time_services.cpp):
// its clock and its sleep; a page is never asked to end (closing it ends everything). Its key
// wait is in web_machine.cpp.
#include "../common/real_time_machine.h"
#include "web_machine.h"

std::int64_t machineNowNs() { return webNowNs(); }

void machineCheckQuit() {}

void machineSleepUntil(std::int64_t deadlineNs) { webSleepUntil(deadlineNs); }
