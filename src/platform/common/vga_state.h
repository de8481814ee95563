// SPDX-License-Identifier: MIT
// The VGA adapter's state shared by the backends: graphics memory, the DAC with its port
// protocol, the current mode and the text screen, and the timing of the retrace signal. The state
// belongs to the program's thread; a presenter on another thread sees only what
// published_screen.h hands over.
#pragma once
#include <cstdint>

#include "text_screen.h"

constexpr std::uint8_t kModeGraphics = 0x13;
constexpr std::uint8_t kModeText = 0x03;

// Mode 13h refreshes 70.086 times a second; the retrace bit is set for the start of each period.
constexpr std::int64_t kRefreshPeriodNs = 14268190;  // 1e9 / 70.086
constexpr std::int64_t kRetraceActiveNs = 635000;    // about 20 of the 449 scan lines

struct VgaState {
    std::uint8_t memory[65536];  // segment A000h
    std::uint8_t dac[256][3];    // 6-bit components
    std::uint8_t mode;
    TextScreen text;
    // DAC port protocol: index registers and the component counter (0 red, 1 green, 2 blue).
    std::uint8_t writeIndex, readIndex;
    int writeComponent, readComponent;
    std::uint8_t pendingWrite[3];
};

extern VgaState vga;

// State at power-on: text mode, cleared screen, default DAC.
void vgaReset();

// The model's parts of the vga.h operations, without the timing of the retrace bit.
void vgaModelSetMode(std::uint8_t mode);
void vgaModelSetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb);
void vgaModelOut(std::uint16_t port, std::uint8_t value);
std::uint8_t vgaModelInDac();  // a read of port 3C9h

// Whether the retrace bit is set `nsSinceStart` after the refresh clock started, and the time of
// the next change of the bit after that moment.
bool retraceActiveAt(std::int64_t nsSinceStart);
std::int64_t nextRetraceChange(std::int64_t nsSinceStart);

// The reads of port 3DAh by the program, for the rest between them.
struct RetraceReads {
    bool any = false;
    std::int64_t lastNs = 0;
};

// A read of port 3DAh at `nowNs` on the refresh clock: bit 3 set during retrace. When the bit
// cannot have changed since the last read, a poll loop could only spin until its next edge, so
// `waitUntil(edge)` (a sleep, or a move of a virtual clock) comes first and the read reports the
// state just after the edge, even if the wait ended late.
std::uint8_t retraceRead(RetraceReads& reads, std::int64_t nowNs, void (*waitUntil)(std::int64_t ns));

// The BIOS's default 256 colours of mode 13h (16 CGA colours, 16 greys, 216 hues, 8 black).
void biosDefaultPalette(std::uint8_t out[256][3]);

// The trace event "dac HASH": the checksum of the 768 bytes of the DAC as it holds them now.
void traceColourTable();

// Writes console text to the text screen when the display is in text mode.
void vgaConsoleText(const std::string& cp437);
