// SPDX-License-Identifier: MIT
// Shapes laid down pixel by pixel, as 1997 pixel artists drew them: the pixels a path covers,
// cleaned to even stair-steps, shaded in bands of a ramp's shades with checkered seams, and ringed
// by a one-pixel outline that is lighter where the light falls.
#pragma once
#include <cstdint>
#include <vector>

#include "art_canvas.h"

namespace assets {

// The pixels of a canvas a shape covers.
struct PixelMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> on;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[std::size_t(y) * width + x] != 0;
    }
};

// The pixels of the context's target (the canvas) whose centres its current path covers; the
// path is consumed.
PixelMask maskOfPath(cairo_t* cr);
// The pixels the current path covers when stroked `width` user units wide; the path is consumed.
PixelMask maskOfStroke(cairo_t* cr, double width);

// Takes away pixels that stand alone or stick out by one (unless `keepPoints`: then only lone
// ones, so the points of a small star stay), and fills one-pixel notches, until the edge is
// clean stair-steps.
void cleanEdges(PixelMask& mask, bool keepPoints = false);

// How a shape is shaded, the light falling from the top left.
struct PixelShading {
    std::vector<Rgb> tones;  // dark to light: the bands from the shaded side to the lit spot; none: left as is
    bool outlined = true;
    Rgb outline{};            // edge pixels facing down or right
    Rgb outlineLit{};         // edge pixels facing only up or left
    bool keepPoints = false;  // see cleanEdges
};

// Paints the mask's pixels: the outline on its edge pixels, inside the tones in bands around a
// lit spot up and to the left of the middle of each row and column, each seam between two bands
// a row of checkered pixels.
void paintShaded(cairo_t* cr, const PixelMask& mask, const PixelShading& shading);

// Paints `colour` on the pixels of `area` that lie inside `shape` and off its edge (a stripe
// across a shirt inside its outline).
void paintInside(cairo_t* cr, const PixelMask& shape, const PixelMask& area, Rgb colour);

// The current path as a line one pixel wide in `colour`, each segment stepped from pixel to
// pixel (no run doubled, no gap), as lines were set by hand; the path is consumed.
void strokePixels(cairo_t* cr, Rgb colour);

// The current path as a shape: masked, cleaned and painted; the path is consumed.
void fillPixelShape(cairo_t* cr, const PixelShading& shading);

}  // namespace assets
