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

void vgaSetMode(std::uint8_t mode) { vgaModelSetMode(mode); }

void vgaSetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb) {
    vgaModelSetDacBlock(first, count, rgb);
}

void vgaOut(std::uint16_t port, std::uint8_t value) { vgaModelOut(port, value); }

std::uint8_t vgaIn(std::uint16_t port) {
    if (port == kDacData) return vgaModelInDac();
    if (port != kInputStatus1) return 0xFF;
    return retraceRead(retraceReads, webNowNs(), webSleepUntil);
}

std::uint8_t* vgaMemory() { return vga.memory; }
