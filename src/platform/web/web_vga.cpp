// The VGA adapter of the web machine: the shared model, and the retrace bit on the machine's own
// 70.086 Hz clock, polled without spinning.
#include "../common/vga_state.h"
#include "../vga.h"
#include "web_machine.h"

namespace {

constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kInputStatus1 = 0x3DA;
constexpr std::uint8_t kVerticalRetrace = 0x08;

bool haveRetraceRead = false;
std::int64_t lastRetraceReadNs = 0;  // machine clock; program thread only

}  // namespace

void vgaSetMode(std::uint8_t mode) { vgaModelSetMode(mode); }

void vgaSetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb) {
    vgaModelSetDacBlock(first, count, rgb);
}

void vgaOut(std::uint16_t port, std::uint8_t value) { vgaModelOut(port, value); }

std::uint8_t vgaIn(std::uint16_t port) {
    if (port == kDacData) return vgaModelInDac();
    if (port != kInputStatus1) return 0xFF;
    std::int64_t now = webNowNs();
    if (haveRetraceRead) {
        std::int64_t edge = nextRetraceChange(lastRetraceReadNs);
        if (edge > now) {
            // The bit cannot change before its next edge, so a poll loop would only spin: sleep
            // to the edge (publishing what the program has drawn) and report the state just after
            // it, even if the wake-up came late.
            webSleepUntil(edge);
            now = edge;
        }
    }
    haveRetraceRead = true;
    lastRetraceReadNs = now;
    return retraceActiveAt(now) ? kVerticalRetrace : 0;
}

std::uint8_t* vgaMemory() { return vga.memory; }
