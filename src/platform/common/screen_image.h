// SPDX-License-Identifier: MIT
// What the monitor shows, as pixels: the index-to-RGB conversion through the DAC, the text
// screen drawn in its character cells. No SDL here; the presentation code scales these images
// (common/screen_scaler.h) and puts them on the screen. Pure functions, any thread.
#pragma once
#include <cstdint>

#include "screen_scaler.h"
#include "text_screen.h"

constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kTextImageWidth = 720;   // 80 cells of 9 pixels
constexpr int kTextImageHeight = 400;  // 25 cells of 16 pixels

// A DAC component (its low 6 bits, 0..63) as an 8-bit intensity: v*4 + v/16, so 63 is 255.
std::uint8_t dacComponentTo8(std::uint8_t component);

// A DAC entry (red, green, blue, 6-bit each) as a 0xFFRRGGBB pixel.
std::uint32_t dacEntryToPixel(const std::uint8_t entry[3]);

// The mode 13h picture: `indices` (64000 bytes, row-major 320x200) through `dac` (256 entries)
// into `out` (64000 pixels of 0xFFRRGGBB, rows `pitchPixels` apart, pitchPixels >= 320).
void graphicsImage(const std::uint8_t* indices, const std::uint8_t (*dac)[3], std::uint32_t* out, int pitchPixels);
// The same for the pixels of `part` only (in picture pixels, inside 320x200).
void graphicsImagePart(const std::uint8_t* indices, const std::uint8_t (*dac)[3], std::uint32_t* out, int pitchPixels,
                       const ScreenRect& part);

// The text screen in 9x16 cells into `out` (720x400 pixels of 0xFFRRGGBB, rows `pitchPixels`
// apart, pitchPixels >= 720): each cell's glyph in its attribute's foreground colour on its
// background colour (the 16 colours of the text mode), and, when `cursorShown`, the cursor as
// scan lines 13 and 14 of the cursor's cell in that cell's foreground colour.
void textImage(const TextScreen& text, bool cursorShown, std::uint32_t* out, int pitchPixels);
// The same for the cells of `cells` only (x and width in columns, y and height in rows, inside
// 80x25).
void textImageCells(const TextScreen& text, bool cursorShown, std::uint32_t* out, int pitchPixels,
                    const ScreenRect& cells);

// The text cursor blinks with the refresh: shown for 8 refreshes, hidden for 8.
bool cursorShownAt(std::int64_t nsSinceStart);
// The time of the next change of the cursor's blink after `nsSinceStart`.
std::int64_t nextCursorChange(std::int64_t nsSinceStart);
