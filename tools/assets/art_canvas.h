// SPDX-License-Identifier: MIT
// Full-colour drawing surfaces for the data set, in square logical units, with colour helpers.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace assets {

// On a 4:3 screen a 320x200 pixel is 1.2 times as tall as it is wide. Every canvas draws in
// square logical units, so a circle drawn with cairo_arc comes out round on the screen.
constexpr double kPixelAspect = 1.2;

// An ARGB32 Cairo surface of width x height pixels, cleared to transparent, whose user space is
// width x (height * kPixelAspect) square units. Owns the surface and the context; not copyable.
// One thread at a time.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0;         // pixels, 1..320
    int height = 0;        // pixels, 1..200
    double unitsHigh = 0;  // logical height: height * kPixelAspect

    Canvas(int widthPixels, int heightPixels);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// A colour with components 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB to Rgb.
constexpr Rgb hex(std::uint32_t v) {
    return Rgb{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
// Linear mix: t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
// Multiplies each component by k (k < 1 darkens, > 1 lightens, clamped to 1).
Rgb scaled(Rgb c, double k);

// Sets an opaque colour as the source. With alpha below 1 the source is the colour in a 4x4
// ordered (Bayer) screen: of every 16 pixels the shape covers, about alpha x 16 take the colour
// and the others keep what is there, as see-through things were drawn in 256 colours; no colour
// is ever blended.
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

// The 4x4 Bayer threshold of pixel (x, y): 0..1, every 2x2 and 4x4 block spread evenly.
double bayerThreshold(int x, int y);

// One colour stop of a gradient: offset 0..1 along it, its colour and opacity.
struct Stop {
    double at;
    Rgb colour;
    double alpha = 1.0;
};

// The colour of a smooth gradient through `stops` (sorted, at least one) at offset t.
Rgb colourAt(const std::vector<Stop>& stops, double t);

// Every gradient is laid down as this many flat steps of its colours, a ramp of chosen steps as
// hand-drawn VGA pictures used, never a smooth blend.
constexpr int kGradientSteps = 16;

// Adds the stops (sorted by offset, at least one) to a Cairo gradient as kGradientSteps flat steps.
void addSteppedStops(cairo_pattern_t* pattern, const std::vector<Stop>& stops);

// Gradient patterns; the caller owns the result (cairo_pattern_destroy). An opaque one is smooth,
// for the picture's ramp to lay down in ordered steps; one with see-through stops is in flat steps.
cairo_pattern_t* linearGradient(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
cairo_pattern_t* radialGradient(double cx, double cy, double r, std::initializer_list<Stop> stops);

// Fills the current path with the pattern and destroys the pattern; the path is consumed. A
// gradient with see-through steps lays each step down in the ordered screen of setColour.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern);
// Fills the whole canvas from top (colour stops at 0) to bottom (at 1), each row one colour of
// the gradient, for the picture's ramp to lay down in ordered steps of its shades.
void fillVertical(Canvas& canvas, std::initializer_list<Stop> stops);
// A halo of the colour over what is there, out to radius r, in the ordered screen of setColour:
// thickest in the middle (alpha there) and thinning out in hard-edged rings, each ring a shade
// of a ramp from the colour at the rim to a paler one in the middle.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha);
// Adds an ellipse with radii rx, ry at (cx, cy) to the path as a closed sub-path.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Pixels set one by one on a canvas, in screen pixels (not logical units), for what is placed by
// hand; points off the canvas are dropped. Cairo may draw on the canvas again once it is gone.
class PixelPainter {
public:
    explicit PixelPainter(Canvas& canvas);
    // On any ARGB32 image surface (the target of a Cairo context).
    explicit PixelPainter(cairo_surface_t* surface);
    ~PixelPainter();
    PixelPainter(const PixelPainter&) = delete;
    PixelPainter& operator=(const PixelPainter&) = delete;
    void set(int x, int y, Rgb c);

private:
    cairo_surface_t* surface_;
    unsigned char* data_;
    int stride_, width_, height_;
};

// A small deterministic random source (xorshift32), so that every run draws the same picture.
struct Rng {
    std::uint32_t state = 2463534242u;
};
std::uint32_t nextRandom(Rng& rng);
// A number in [lo, hi).
double uniform(Rng& rng, double lo, double hi);

}  // namespace assets
