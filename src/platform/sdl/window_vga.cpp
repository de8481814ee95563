// SPDX-License-Identifier: MIT
// The VGA adapter of the window machine: the shared model, and the retrace bit on the machine's
// own 70.086 Hz clock, polled without spinning (the sleep to the bit's next edge publishes the
// screen, as every wait does).
#include "../common/vga_state.h"
#include "../vga.h"
#include "window_machine.h"

namespace {

constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kInputStatus1 = 0x3DA;

RetraceReads retraceReads;  // demo thread only

void sleepToEdge(std::int64_t ns) { windowSleepUntil(windowClockStart() + std::chrono::nanoseconds(ns)); }

}  // namespace

std::uint8_t vgaIn(std::uint16_t port) {
    if (port == kDacData) return vgaModelInDac();
    if (port != kInputStatus1) return 0xFF;
    windowCheckQuit();
    return retraceRead(retraceReads, windowNowNs(), sleepToEdge);
}
