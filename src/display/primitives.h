// SPDX-License-Identifier: MIT
// The drawing primitives on drawTarget: pixels, lines, rectangle outlines, filled rectangles,
// clearing, reading a pixel back from the screen, and the fade of the colour table to black.
// Program thread only; they keep no state of their own.
//
// Ending and failures. Only fadeToBlack may end the program, through its delays: delayMs ends it
// as platform/services.h says (in the window when the window is closed, status 0, or at Ctrl-C or
// SIGTERM, 128 + the signal; on the virtual machine past the run's time limit, status 3), between
// two passes, the colours then as far faded as they got. Nothing here fails or reports an error.
#pragma once
#include <cstdint>

// Coordinates are columns 0..319 and rows 0..199 (origin top left); a colour is a colour index.
// Callers keep every point inside the picture. A point outside it is dropped: nothing outside
// the 64000 bytes of drawTarget or the screen is ever read or written.

// True when (x, y), taken as true signed values, lies inside the 320x200 picture.
constexpr bool insidePicture(int x, int y) { return x >= 0 && x < 320 && y >= 0 && y < 200; }

// Stores `colour` at (x, y) of drawTarget.
void putPixel(std::int16_t x, std::int16_t y, std::uint8_t colour);

// Stores the colour index of (x, y) of the screen (not drawTarget) into *colour; a point
// outside the picture reads as 0.
void getPixel(std::int16_t x, std::int16_t y, std::uint8_t* colour);

// The line from (x1, y1) to (x2, y2), both end points included, max(|dx|, |dy|) + 1 pixels,
// stepped from the first end point with the error term starting at half the major extent; a
// 45-degree line is x-major. Swapping the end points may give a different set of pixels.
void drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);

// The outline of the rectangle with opposite corners (x1, y1) and (x2, y2), given in either
// order: top and bottom edges left to right, then left and right edges top to bottom.
void drawRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);

// Fills the rectangle with opposite corners (x1, y1) and (x2, y2), edges included, in either
// order, one row fill per row from the top.
void fillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);

// Fills all 64000 bytes of drawTarget with `colour`.
void clearScreen(std::uint8_t colour);

// Fades every DAC entry to black in 64 passes 10 ms apart (each component above 0 loses one
// per pass), then clears drawTarget to colour index 0. Takes 640 ms of delays, in which the
// program may end (see the top of this file).
void fadeToBlack();
