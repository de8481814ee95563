// The platform services that depend on the web machine: keys, delay, calendar, program end, the
// console (the text screen, and the browser's console through the standard output), and the
// trace (which the web backend does not record).
#include <cstdio>
#include <ctime>

#include "../common/console_format.h"
#include "../common/key_buffer.h"
#include "../common/program_end.h"
#include "../common/published_screen.h"
#include "../common/terminal_output.h"
#include "../common/vga_state.h"
#include "../services.h"
#include "../trace.h"
#include "web_machine.h"

namespace {

// A key test that follows a key test that found nothing within this time waits this long for a
// key: a loop that polls the keyboard and nothing else then costs no processor time.
constexpr std::int64_t kIdlePollNs = 1'000'000;
std::int64_t lastEmptyKeyTestNs = -1;

}  // namespace

bool keyWaiting() {
    // Programs test the keyboard between their steps: a step's picture is complete here.
    screenPublish();
    if (keyBufferWaiting()) return true;
    std::int64_t now = webNowNs();
    if (lastEmptyKeyTestNs >= 0 && now - lastEmptyKeyTestNs < kIdlePollNs) {
        webWaitForKey(kIdlePollNs);
        now = webNowNs();
    }
    bool waiting = keyBufferWaiting();
    lastEmptyKeyTestNs = waiting ? -1 : now;
    return waiting;
}

std::uint8_t keyRead() {
    if (!keyBufferWaiting()) webWaitForKey(0);
    lastEmptyKeyTestNs = -1;
    return keyBufferTake();
}

void delayMs(std::uint16_t milliseconds) {
    webSleepUntil(webNowNs() + std::int64_t(milliseconds) * 1'000'000);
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
