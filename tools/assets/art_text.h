// SPDX-License-Identifier: MIT
// Big lettering for the pictures: DejaVu outlines with a stepped colour ramp, outline, shadow and a
// highlight band.
#pragma once
#include <vector>

#include "art_canvas.h"

namespace assets {

// Both use the caller's Cairo context in its user units; call from the thread that owns it.

// How a piece of lettering looks. Sizes are in logical units of the canvas.
struct Lettering {
    const char* family = "DejaVu Sans";  // a DejaVu family name, looked up through fontconfig
    bool bold = true;
    double size = 40;         // font size
    double stretchY = 1.0;    // extra vertical stretch of the letters (1 = as designed)
    double maxWidth = 0;      // when > 0, the letters are narrowed to fit this width
    std::vector<Stop> fill;   // top (0) to bottom (1) of the letters' ink, laid down in flat steps
    Rgb outline{};
    double outlineWidth = 0;  // 0: no outline
    Rgb shadow{};
    double shadowAlpha = 0;   // 0: no shadow
    double shadowDx = 0, shadowDy = 0;
    double gloss = 0;         // opacity of a white highlight band near the top, 0..1
};

// Draws UTF-8 text with the centre of its ink box at (cx, cy).
void drawLettering(cairo_t* cr, const char* utf8, double cx, double cy, const Lettering& style);

// Width and height of the text's ink box as drawLettering would draw it.
void letteringSize(cairo_t* cr, const char* utf8, const Lettering& style, double& width, double& height);

}  // namespace assets
