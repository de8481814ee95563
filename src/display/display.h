// SPDX-License-Identifier: MIT
// The display device of mode 13h: the picture types, the screen and the draw target, the four
// static picture stores, and the eight device operations. Program thread only.
//
// Ending and failures. Only waitRetrace may end the program, since it waits: it polls port 3DAh,
// whose read ends it as platform/vga.h says (throwing ProgramEnd: in the window when the window
// is closed, status 0, or at Ctrl-C or SIGTERM, 128 + the signal; on the virtual machine when its
// clock passes the run's time limit, status 3). No operation here fails or reports an error.
#pragma once
#include <cstdint>

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64000

// 320x200 colour indices, row-major: pixel (x, y) at x + 320*y.
struct FrameBuffer {
    std::uint8_t pixels[kScreenBytes];
};

// 256 entries of red, green, blue, DAC values 0..63 (the DAC keeps the low 6 bits).
struct Palette {
    std::uint8_t rgb[768];
};

// The screen: the first 64000 bytes of the graphics memory segment.
FrameBuffer* screen();

// Where the pixel primitives draw: the first byte of the screen, for the whole run.
extern std::uint8_t* const drawTarget;

// The static picture stores, zero at start, alive for the whole run.
extern FrameBuffer mainBuffer;
extern Palette mainPalette;
extern FrameBuffer altBuffer;
extern Palette altPalette;

// 320x200 in 256 colours: screen cleared to index 0, DAC at the BIOS default colours.
void setGraphicsMode();
// 80x25 colour text, cleared; console output is seen from here on.
void setTextMode();
// All 256 DAC entries from `palette`, in one block load; no retrace wait.
void setPalette(const Palette* palette);
// One DAC entry; components keep their low 6 bits.
void setPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Reads one DAC entry into the three bytes.
void getPaletteEntry(std::uint8_t index, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);
// Returns at the beginning of a vertical retrace (a call made during one waits for the next).
// May end the program instead (see the top of this file).
void waitRetrace();
// Copies the whole buffer to the screen; no retrace wait, no palette change.
void showBuffer(const FrameBuffer* buffer);
// Copies the whole screen into the buffer.
void grabScreen(FrameBuffer* buffer);
