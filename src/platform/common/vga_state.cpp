// SPDX-License-Identifier: MIT
// The VGA model: BIOS mode set, DAC ports and the retrace timing.
#include "vga_state.h"

#include <cstring>

#include "platform/trace.h"
#include "platform/vga.h"

// Models the adapter as one global state that the port, mode and text functions change directly.
// Mode sets and DAC writes go through the vgaModel functions, to which the vga.h entry points at
// the end forward. Console text reaches the text screen only in text mode. The retrace functions
// do not touch that state: they work from times passed in and the caller's RetraceReads.
VgaState vga;

void biosDefaultPalette(std::uint8_t out[256][3]) {
    static const std::uint8_t cga[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Nine hue circles: three intensities, each at three saturations; five levels each, low to high.
    static const std::uint8_t levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                              {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                              {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    std::memcpy(out, cga, sizeof cga);
    for (int i = 0; i < 16; ++i) out[16 + i][0] = out[16 + i][1] = out[16 + i][2] = greys[i];
    int e = 32;
    for (const auto& l : levels) {
        // Around the circle: blue, magenta, red, yellow, green, cyan, back towards blue.
        const int up[4] = {1, 2, 3, 4}, down[4] = {3, 2, 1, 0};
        auto put = [&](int r, int g, int b) {
            out[e][0] = l[r];
            out[e][1] = l[g];
            out[e][2] = l[b];
            ++e;
        };
        put(0, 0, 4);
        for (int k : up) put(k, 0, 4);
        for (int k : down) put(4, 0, k);
        for (int k : up) put(4, k, 0);
        for (int k : down) put(k, 4, 0);
        for (int k : up) put(0, 4, k);
        for (int k = 0; k < 3; ++k) put(0, down[k], 4);
    }
    for (; e < 256; ++e) out[e][0] = out[e][1] = out[e][2] = 0;
}

void vgaReset() {
    std::memset(vga.memory, 0, sizeof vga.memory);
    biosDefaultPalette(vga.dac);
    vga.mode = kModeText;
    textClear(vga.text);
    vga.writeIndex = vga.readIndex = 0;
    vga.writeComponent = vga.readComponent = 0;
}

// Bit 7 asks to keep graphics memory: 93h sets mode 13h without clearing it, yet still reloads the
// palette. Any mode but 13h clears the text screen and leaves memory and DAC alone.
void vgaModelSetMode(std::uint8_t mode) {
    std::uint8_t m = mode & 0x7F;
    vga.mode = m;
    if (m == kModeGraphics) {
        if (!(mode & 0x80)) std::memset(vga.memory, 0, sizeof vga.memory);
        biosDefaultPalette(vga.dac);
    } else {
        textClear(vga.text);
    }
}

void vgaModelSetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb) {
    for (std::uint16_t i = 0; i < count; ++i) {
        // Wraps past 255: first 250 with count 10 fills 250..255, then 0..3.
        std::uint8_t entry = std::uint8_t(first + i);
        for (int c = 0; c < 3; ++c) vga.dac[entry][c] = rgb[3 * i + c] & 0x3F;
    }
}

void vgaModelOut(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x3C8:
            vga.writeIndex = value;
            vga.writeComponent = 0;
            break;
        case 0x3C7:
            vga.readIndex = value;
            vga.readComponent = 0;
            break;
        case 0x3C9:
            // The DAC takes an entry once its third component has arrived.
            vga.pendingWrite[vga.writeComponent++] = value & 0x3F;
            if (vga.writeComponent == 3) {
                std::memcpy(vga.dac[vga.writeIndex], vga.pendingWrite, 3);
                ++vga.writeIndex;
                vga.writeComponent = 0;
            }
            break;
        default: break;
    }
}

// Reading has its own index and component counter, so it does not disturb a half-written entry.
std::uint8_t vgaModelInDac() {
    std::uint8_t v = vga.dac[vga.readIndex][vga.readComponent++];
    if (vga.readComponent == 3) {
        vga.readComponent = 0;
        ++vga.readIndex;
    }
    return v;
}

bool retraceActiveAt(std::int64_t ns) { return ns % kRefreshPeriodNs < kRetraceActiveNs; }

// The result is strictly later than `ns`: 0 gives 635000, and 635000 itself gives 14268190.
std::int64_t nextRetraceChange(std::int64_t ns) {
    std::int64_t periodStart = ns - ns % kRefreshPeriodNs;
    std::int64_t into = ns - periodStart;
    return into < kRetraceActiveNs ? periodStart + kRetraceActiveNs : periodStart + kRefreshPeriodNs;
}

std::uint8_t retraceRead(RetraceReads& reads, std::int64_t nowNs, void (*waitUntil)(std::int64_t ns)) {
    if (reads.any) {
        // With the last read at 100000 and this one at 200000, the edge is 635000, so the read
        // waits and returns 0. Once the edge has passed there is no wait.
        std::int64_t edge = nextRetraceChange(reads.lastNs);
        if (edge > nowNs) {
            waitUntil(edge);
            // Taking the edge rather than the real wake-up time keeps a late wait from skipping a
            // whole retrace phase.
            nowNs = edge;
        }
    }
    reads.any = true;
    reads.lastNs = nowNs;
    return retraceActiveAt(nowNs) ? 0x08 : 0x00;
}

void traceColourTable() {
    if (traceEnabled()) traceEvent("dac %08x", traceChecksum(&vga.dac[0][0], sizeof vga.dac));
}

void vgaConsoleText(const std::string& cp437) {
    // Text printed in another mode is dropped here, not kept for later.
    if (vga.mode != kModeText) return;
    textWrite(vga.text, cp437);
}

// Every machine keeps its VGA in this model; only the input status read (the retrace) is a
// machine's own, since it waits on that machine's clock.
// The trace gives the colour table as the DAC keeps it after the two BIOS calls that load it.
void vgaSetMode(std::uint8_t mode) {
    vgaModelSetMode(mode);
    traceColourTable();
}

void vgaSetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb) {
    vgaModelSetDacBlock(first, count, rgb);
    traceColourTable();
}

void vgaOut(std::uint16_t port, std::uint8_t value) { vgaModelOut(port, value); }

std::uint8_t* vgaMemory() { return vga.memory; }
