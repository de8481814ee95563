// SPDX-License-Identifier: MIT
// The platform services of the backends that run the program against the real clock (the window
// and the page), on the four machine calls of real_time_machine.h: keys, delay, calendar,
// program end, the console (the text screen and the standard output), and the trace, which the
// user may ask for (real_time_trace.h).
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "../services.h"
#include "../trace.h"
#include "calendar_date.h"
#include "key_buffer.h"
#include "program_end.h"
#include "published_screen.h"
#include "real_time_machine.h"
#include "real_time_trace.h"
#include "terminal_output.h"
#include "trace_text.h"
#include "vga_state.h"

namespace {

// A key test that follows a key test that found nothing within this time waits this long for a
// key: a loop that polls the keyboard and nothing else then costs no processor time.
constexpr std::int64_t kIdlePollNs = 1'000'000;
std::int64_t lastEmptyKeyTestNs = -1;

// The trace: its file while it is written (guarded by traceLock, which also keeps the lines of two
// threads whole and in order), and whether it is on, for a check without the lock.
std::mutex traceLock;
std::FILE* traceFile = nullptr;
int traceWriteError = 0;
std::int64_t traceOriginNs = 0;
std::atomic<bool> tracing{false};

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
        traceTextScreen();  // what the user reads while the program waits
        screenPublish();
        machineWaitForKey(0);
    }
    lastEmptyKeyTestNs = -1;
    std::uint8_t code = keyBufferTake();
    traceEvent("keyread %u", unsigned(code));
    return code;
}

void delayMs(std::uint16_t milliseconds) {
    traceEvent("delay %u", unsigned(milliseconds));
    machineSleepUntil(machineNowNs() + std::int64_t(milliseconds) * 1'000'000);
}

std::uint32_t calendarTime() {
    std::uint32_t seconds = std::uint32_t(std::time(nullptr));
    if (traceEnabled()) traceEvent("calendar %s", formatCalendarMoment(seconds).c_str());
    return seconds;
}

void endProgram(int status) {
    std::fflush(stdout);
    throw ProgramEnd{status};
}

void consoleEmit(const std::string& cp437) {
    vgaConsoleText(cp437);
    terminalWrite(cp437);
    if (traceEnabled()) traceEvent("console \"%s\"", traceShownText(cp437).c_str());
}

// --- the trace ---

bool traceEnabled() { return tracing.load(std::memory_order_relaxed); }

void traceEvent(const char* format, ...) {
    if (!traceEnabled()) return;
    std::va_list args;
    va_start(args, format);
    std::string text = formatTraceText(format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(traceLock);
    if (!traceFile) return;
    // The time is taken under the lock, so that the lines' times never go back.
    std::int64_t ns = machineNowNs() - traceOriginNs;
    if (std::fprintf(traceFile, "%lld.%03lld %s\n", static_cast<long long>(ns / 1000000),
                     static_cast<long long>(ns / 1000 % 1000), text.c_str()) < 0 &&
        traceWriteError == 0)
        traceWriteError = errno;
}

bool realTimeTraceStart(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        *error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> guard(traceLock);
    traceFile = f;
    traceWriteError = 0;
    traceOriginNs = machineNowNs();
    tracing.store(true);
    return true;
}

void realTimeTraceExit(int status) {
    traceTextScreen();
    traceEvent("exit %d", status);
    // The window keeps its last screen until a key: the whole trace is there to read meanwhile.
    std::lock_guard<std::mutex> guard(traceLock);
    if (traceFile && std::fflush(traceFile) != 0 && traceWriteError == 0) traceWriteError = errno;
}

bool realTimeTraceEnd(std::string* error) {
    std::lock_guard<std::mutex> guard(traceLock);
    tracing.store(false);
    if (!traceFile) return true;
    if (std::fflush(traceFile) != 0 && traceWriteError == 0) traceWriteError = errno;
    if (std::fclose(traceFile) != 0 && traceWriteError == 0) traceWriteError = errno;
    traceFile = nullptr;
    if (traceWriteError == 0) return true;
    *error = std::string("cannot write the trace: ") + std::strerror(traceWriteError);
    return false;
}
