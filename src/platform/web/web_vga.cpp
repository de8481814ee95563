// SPDX-License-Identifier: MIT
// The VGA adapter of the web machine: the shared model, and the retrace bit on the machine's own
// 70.086 Hz clock, polled without spinning (each rest publishes what the program has drawn).
#include "../common/vga_state.h"
#include "../vga.h"
#include "web_machine.h"

namespace {

constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kInputStatus1 = 0x3DA;

RetraceReads retraceReads;  // program thread only

}  // namespace

std::uint8_t vgaIn(std::uint16_t port) {
    if (port == kDacData) return vgaModelInDac();
    if (port != kInputStatus1) return 0xFF;
    return retraceRead(retraceReads, webNowNs(), webSleepUntil);
}
