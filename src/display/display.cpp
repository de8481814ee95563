// SPDX-License-Identifier: MIT
// The display device operations, written on the VGA's BIOS calls and ports.
#include "display.h"

#include <cstring>

#include "buffer_name.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace {

constexpr std::uint16_t kDacReadIndex = 0x3C7;
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kInputStatus1 = 0x3DA;
constexpr std::uint8_t kVerticalRetrace = 0x08;

}  // namespace

FrameBuffer mainBuffer;
Palette mainPalette;
FrameBuffer altBuffer;
Palette altPalette;

// The cast works because FrameBuffer is nothing but its pixel bytes, so pixels[0] falls on the
// first byte of graphics memory.
FrameBuffer* screen() { return reinterpret_cast<FrameBuffer*>(vgaMemory()); }

std::uint8_t* const drawTarget = vgaMemory();

void setGraphicsMode() {
    vgaSetMode(0x13);
    traceEvent("mode 13");
}

void setTextMode() {
    vgaSetMode(0x03);
    traceEvent("mode 03");
}

void setPalette(const Palette* palette) {
    vgaSetDacBlock(0, 256, palette->rgb);
    // The test keeps the checksum over all 768 bytes from being computed when no trace is wanted.
    if (traceEnabled()) traceEvent("palette %08x", traceChecksum(palette->rgb, sizeof palette->rgb));
}

void setPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The index goes first, then red, green and blue in that order, since the DAC takes three data
    // writes as one entry.
    vgaOut(kDacWriteIndex, index);
    vgaOut(kDacData, red);
    vgaOut(kDacData, green);
    vgaOut(kDacData, blue);
    // Masked to the six bits the DAC keeps, so a component of 64 is traced as 0.
    traceEvent("entry %u %u %u %u", unsigned(index), unsigned(red & 63), unsigned(green & 63), unsigned(blue & 63));
}

void getPaletteEntry(std::uint8_t index, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    // Reads select their entry through a different index port than writes do.
    vgaOut(kDacReadIndex, index);
    *red = vgaIn(kDacData);
    *green = vgaIn(kDacData);
    *blue = vgaIn(kDacData);
}

void waitRetrace() {
    // Waits out a retrace already under way; without this loop such a call would return at once,
    // partway through it.
    while (vgaIn(kInputStatus1) & kVerticalRetrace) {
    }
    while (!(vgaIn(kInputStatus1) & kVerticalRetrace)) {
    }
    traceEvent("retrace");
}

void showBuffer(const FrameBuffer* buffer) {
    std::memcpy(vgaMemory(), buffer->pixels, kScreenBytes);
    if (traceEnabled()) traceEvent("show %s %08x", bufferName(buffer), traceChecksum(buffer->pixels, kScreenBytes));
}

void grabScreen(FrameBuffer* buffer) {
    std::memcpy(buffer->pixels, vgaMemory(), kScreenBytes);
    traceEvent("grab");
}
