// SPDX-License-Identifier: MIT
// Outdoor things for the pictures: flowers, butterflies, hills, a smiling sun and a rainbow.
#pragma once
#include <vector>

#include "art_canvas.h"
#include "art_ramps.h"

namespace assets {

// All draw on the caller's Cairo context in its user units; call from the thread that owns it.

// A flower of radius r with five round petals on a short stem of length stem (0: none).
void drawFlower(cairo_t* cr, double cx, double cy, double r, Rgb petals, Rgb centre, double stem);
// A butterfly of wing span w, wings tilted by angle (radians).
void drawButterfly(cairo_t* cr, double cx, double cy, double w, Rgb wings, double angle);
// A rolling hill: the area below a smooth curve through the heights, from the left edge to
// the right edge of a canvas `width` units wide, down to bottom; shaded top to bottom, in whole
// pixels under a one-pixel crest. Draws on the context's canvas in its base units.
void drawHill(cairo_t* cr, double width, double bottom, double leftY, double midY, double rightY, Rgb top, Rgb low);
// The colour of the crest of a hill whose lowest colour is `low`.
Rgb hillCrest(Rgb low);
// A sun with rays, radius r: a pixel-shaded disc with a hard outline. Draws on the canvas.
void drawSun(Canvas& canvas, double cx, double cy, double r);
// A rainbow arch centred at (cx, cy) with outer radius r and band width band. Draws on the canvas.
void drawRainbow(Canvas& canvas, double cx, double cy, double r, double band);
// The exact shades the sun and the rainbow are drawn in, for the palette of a picture that has them.
std::vector<Ramp> sunAndRainbowRamps();

}  // namespace assets
