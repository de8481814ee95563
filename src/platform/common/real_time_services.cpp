// SPDX-License-Identifier: MIT
// The platform services of the backends that run the program against the real clock (the window
// and the page), on the four machine calls of real_time_machine.h: keys, delay, calendar,
// program end, the console (the text screen and the standard output), and the trace (which these
// backends do not record).
#include <cstdio>
#include <ctime>

#include "../services.h"
#include "../trace.h"
#include "key_buffer.h"
#include "program_end.h"
#include "published_screen.h"
#include "real_time_machine.h"
#include "terminal_output.h"
#include "vga_state.h"

namespace {

// A key test that follows a key test that found nothing within this time waits this long for a
// key: a loop that polls the keyboard and nothing else then costs no processor time.
constexpr std::int64_t kIdlePollNs = 1'000'000;
std::int64_t lastEmptyKeyTestNs = -1;

}  // namespace

bool keyWaiting() {
    machineCheckQuit();
    // Programs test the keyboard between their steps: a step's picture is complete here (and
    // this publication also serves the rest below).
    screenPublish();
    if (keyBufferWaiting()) return true;
    std::int64_t now = machineNowNs();
    if (lastEmptyKeyTestNs >= 0 && now - lastEmptyKeyTestNs < kIdlePollNs) {
        machineWaitForKey(kIdlePollNs);
        now = machineNowNs();
    }
    bool waiting = keyBufferWaiting();
    lastEmptyKeyTestNs = waiting ? -1 : now;
    return waiting;
}

std::uint8_t keyRead() {
    if (!keyBufferWaiting()) {
        screenPublish();
        machineWaitForKey(0);
    }
    lastEmptyKeyTestNs = -1;
    return keyBufferTake();
}

void delayMs(std::uint16_t milliseconds) { machineSleepUntil(machineNowNs() + std::int64_t(milliseconds) * 1'000'000); }

std::uint32_t calendarTime() { return std::uint32_t(std::time(nullptr)); }

void endProgram(int status) {
    std::fflush(stdout);
    throw ProgramEnd{status};
}

void consoleEmit(const std::string& cp437) {
    vgaConsoleText(cp437);
    terminalWrite(cp437);
}

void traceEvent(const char*, ...) {}

bool traceEnabled() { return false; }
