// SPDX-License-Identifier: MIT
// Big lettering for the pictures: the alphabet of art_glyphs built from bricks, placed pixel by
// pixel, with lit and shaded brick edges, an ordered-dithered colour ramp, a one-pixel outline
// and a solid drop shadow.
#pragma once
#include <vector>

#include "art_canvas.h"
#include "art_ramps.h"

namespace assets {

// Both draw on the canvas in its pixels; call from the thread that owns it.

// How a piece of lettering looks. Sizes are in screen pixels.
struct Lettering {
    int brickWidth = 6;      // each ink cell of a glyph becomes a brick this wide
    int brickHeight = 5;     // and this tall
    int gap = 1;             // cells between two glyphs
    std::vector<Stop> fill;  // face colours from the top (0) to the bottom (1) of the word
    int rampSteps = 8;       // the fill as this many colours, ordered-dithered between them
    Rgb light{1, 1, 1};      // the bricks' edges that face up and left
    Rgb dark{};              // and those that face down and right
    Rgb outline{};           // one pixel around the whole word
    Rgb shadow{};
    int shadowDx = 0, shadowDy = 0;  // the shadow's offset; 0, 0: none
};

// Draws CP437 text (the alphabet's characters and spaces) with the middle of its ink at (cx, cy)
// in the canvas's logical units.
void drawLettering(Canvas& canvas, const char* cp437, double cx, double cy, const Lettering& style);

// The lettering's own ramps for its picture's palette: its face's shades, then its four inks
// (outline, shadow, dark and light edges), so that it is drawn in exactly those entries.
std::vector<Ramp> letteringRamps(const Lettering& style);

// Width and height in pixels of the text's ink (outline and shadow not counted).
void letteringSize(const char* cp437, const Lettering& style, int& width, int& height);

}  // namespace assets
