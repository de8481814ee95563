// SPDX-License-Identifier: MIT
// Bitmap font text and the one-pixel scroller: 17x20 glyphs from the top 80 rows of "font.sci",
// drawn onto drawTarget. Program thread only. A text stays the caller's and is read only during
// the call; the scroller keeps its place by index, so the caller passes the same text each step.
//
// Ending and failures. A missing "font.sci" is the one failure. drawText then ends the program
// (status 1, after one key); scrollText only waits for the key and returns. That key is read with
// keyRead, which may itself end the program (a window closed, Ctrl-C, a virtual run's time
// limit: platform/services.h). Nothing else here fails or ends the program.
#pragma once
#include <cstdint>

// An atlas: the first 25600 pixel bytes of "font.sci" (from file offset 778), 80 rows of 320,
// atlas byte (column a, row b) at b*320 + a, drawn as they are (0 included).
constexpr int kFontAtlasBytes = 25600;

// Each operation reads the font once into an atlas of its own; zero and false at start.
extern std::uint8_t scrollFont[kFontAtlasBytes];
extern std::uint8_t textFont[kFontAtlasBytes];
extern bool scrollFontLoaded;
extern bool textFontLoaded;

// The scroller's place in its text, kept between steps: the character being fed in and the
// glyph column (0..16) to feed in next. Only a reset sets them back to 0.
extern std::uint16_t scrollCharIndex;
extern std::uint16_t scrollColumn;

// One scroller step over `text` (`length` CP437 bytes, no terminating NUL looked for).
// With `reset` 1: the scroller goes back to the start of the text and returns 1, nothing drawn
// or loaded. Otherwise the font is loaded if needed (a missing "font.sci" gives text mode, a
// message, one key, and a return of 1; the next step tries again); a character without a glyph
// is skipped in a step of its own that draws nothing and returns 1; else rows 179..198 move one
// pixel to the left and glyph column scrollColumn of the character comes in at column 319.
// Returns 0 while the text has more to feed in, 1 when this step fed in its last column. A step
// with no character left (scrollCharIndex >= length) draws nothing and returns 1.
std::int16_t scrollText(const char* text, std::int16_t length, std::int16_t reset);

// Draws `length` CP437 bytes of `text` with the top-left pixel of the first glyph at (x, y),
// 17 columns per character, 20 rows, stopping at the first byte that has no glyph. Loads the
// font first on every call (even for length 0); a missing "font.sci" gives text mode, a
// message, one key and exit status 1. Callers keep the text on the picture: x >= 0, y >= 0,
// y + 20 <= 200, x + 17 * characters <= 320; pixels outside it are dropped.
void drawText(std::int16_t x, std::int16_t y, const char* text, std::int16_t length);
