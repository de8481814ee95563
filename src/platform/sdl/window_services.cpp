// The platform services that depend on the window machine: keys, delay, calendar, program end,
// the console, and the trace (which the window backend does not record).
#include <chrono>
#include <cstdio>
#include <ctime>

#include "../common/console_format.h"
#include "../common/cp437.h"
#include "../common/key_buffer.h"
#include "../common/program_end.h"
#include "../common/published_screen.h"
#include "../common/terminal_output.h"
#include "../common/vga_state.h"
#include "../services.h"
#include "../trace.h"
#include "window_machine.h"
#include "window_machine_internal.h"

namespace {

// A key test that follows a key test that found nothing within this time waits this long for a
// key: a loop that polls the keyboard and nothing else then costs no processor time.
constexpr std::int64_t kIdlePollNs = 1'000'000;
std::int64_t lastEmptyKeyTestNs = -1;

}  // namespace

bool keyWaiting() {
    windowCheckQuit();
    // Programs test the keyboard between their steps: a step's picture is complete here (and
    // this publication also serves the rest below).
    screenPublish();
    if (keyBufferWaiting()) return true;
    std::int64_t now = windowNowNs();
    if (lastEmptyKeyTestNs >= 0 && now - lastEmptyKeyTestNs < kIdlePollNs) {
        machineWaitForKey(kIdlePollNs);
        now = windowNowNs();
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

void delayMs(std::uint16_t milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    windowSleepUntil(deadline);
}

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
