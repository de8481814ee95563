// SPDX-License-Identifier: MIT
// Flowers, butterflies, hills, the smiling sun and the rainbow.
#include "art_nature.h"

#include <algorithm>
#include <cmath>

#include "art_pixel_shape.h"
#include "art_shapes.h"

namespace assets {

namespace {
// Draws scenery onto a Cairo surface, painting back to front so later shapes cover earlier ones.
// Most shapes go path first, then a flat fill or a shaded pixel fill; the hill instead turns its
// path into a mask and colours it pixel by pixel. The sun and rainbow colours are constants shared
// by the drawing code and the ramp list, so a picture's palette follows any change to them.
constexpr double kPi = 3.14159265358979323846;
}

// The stem and leaf go down first so the petals hide the stem's top. Call it with no current
// point, since cairo_arc would join one to the first petal.
void drawFlower(cairo_t* cr, double cx, double cy, double r, Rgb petals, Rgb centre, double stem) {
    if (stem > 0) {
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx - r * 0.3, cy + stem * 0.4, cx + r * 0.3, cy + stem * 0.7, cx, cy + stem);
        strokePixels(cr, hex(0x2a8a3a));
        ellipsePath(cr, cx + r * 0.5, cy + stem * 0.6, r * 0.5, r * 0.22);
        setColour(cr, hex(0x3aaa4a));
        cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) {
        // Starts at the top, as y grows downward, and steps 72 degrees clockwise. Petals reach
        // from 0.15r to 1.05r, and the centre disc of 0.33r covers the gap they leave.
        double a = -kPi / 2 + i * 2 * kPi / 5;
        double px = cx + r * 0.6 * std::cos(a), py = cy + r * 0.6 * std::sin(a);
        // Flat petals, the top one lit: a gradient this small would only break into dots.
        cairo_arc(cr, px, py, r * 0.45, 0, 2 * kPi);
        setColour(cr, i == 0 ? mix(petals, hex(0xffffff), 0.35) : petals);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.33, 0, 2 * kPi);
    setColour(cr, centre);
    cairo_fill(cr);
}

// The upper wings span the full w: each is centred 0.5s out with radius 0.5s, where s is half of
// w.
void drawButterfly(cairo_t* cr, double cx, double cy, double w, Rgb wings, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    double s = w / 2;
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, side * s * 0.5, -s * 0.25, s * 0.5, s * 0.4);
        fillPixelShape(cr, PixelShading{{wings, mix(wings, hex(0xffffff), 0.35)}, false, {}, {}, true});
        ellipsePath(cr, side * s * 0.38, s * 0.32, s * 0.34, s * 0.28);
        fillPixelShape(cr, PixelShading{{scaled(wings, 0.78)}, false, {}, {}, true});
        // A white spot on each upper wing.
        double sx = side * s * 0.55, sy = -s * 0.28;
        // PixelPainter takes device pixels, so the spot must go through the translation and
        // rotation by hand. Flooring keeps -0.4 off the canvas, where a plain cast would give
        // column 0.
        cairo_user_to_device(cr, &sx, &sy);
        PixelPainter(cairo_get_target(cr)).set(int(std::floor(sx)), int(std::floor(sy)), hex(0xffffff));
    }
    ellipsePath(cr, 0, 0, s * 0.1, s * 0.55);
    setColour(cr, hex(0x2a1a2a));
    cairo_fill(cr);
    cairo_restore(cr);
}

Rgb hillCrest(Rgb low) { return scaled(low, 0.6); }

void drawHill(cairo_t* cr, double width, double bottom, double leftY, double midY, double rightY, Rgb top, Rgb low) {
    auto crest = [&] {
        // Both halves have level control points at midY around the middle, so they meet there
        // without a kink.
        cairo_curve_to(cr, width * 0.25, midY - (leftY - midY) * 0.3, width * 0.4, midY, width * 0.5, midY);
        cairo_curve_to(cr, width * 0.6, midY, width * 0.75, midY - (rightY - midY) * 0.3, width, rightY);
    };
    cairo_move_to(cr, 0, bottom);
    cairo_line_to(cr, 0, leftY);
    crest();
    cairo_line_to(cr, width, bottom);
    cairo_close_path(cr);
    PixelMask hill = maskOfPath(cr);
    cleanEdges(hill);
    // Shaded from top to bottom (the picture's ramp steps it), under a crest of one dark pixel
    // on every column, as the sprites are outlined.
    const double hi = std::min(std::min(leftY, midY), rightY);
    const std::vector<Stop> shade = {{0, top}, {1, low}};
    const Rgb crestColour = hillCrest(low);
    PixelPainter paint(cairo_get_target(cr));
    for (int y = 0; y < hill.height; ++y) {
        // Rows become logical units before comparing: with hi 100 and bottom 220, row 100 is at
        // 120, giving 20/120, about 0.17. The clamp matters because the curve can rise slightly
        // above hi, and the floor of 1 prevents division by zero.
        const Rgb c = colourAt(shade, std::clamp((y * kPixelAspect - hi) / std::max(1.0, bottom - hi), 0.0, 1.0));
        for (int x = 0; x < hill.width; ++x)
            if (hill.at(x, y)) paint.set(x, y, hill.at(x, y - 1) ? c : crestColour);
    }
}

namespace {
const PixelShading kSunDisc{{hex(0xffa018), hex(0xffc028), hex(0xffdc40), hex(0xfff080), hex(0xfffbd0)},
                            true,
                            hex(0xc05a08),
                            hex(0xe08a10)};
const PixelShading kSunRays{{hex(0xffb020), hex(0xffd040)}, true, hex(0xe08a10), hex(0xe08a10)};
const Rgb kRainbowBands[] = {hex(0xff3a3a), hex(0xff9a2a), hex(0xffe83a), hex(0x4ad04a), hex(0x2a9aff), hex(0x8a4ae0)};
}  // namespace

std::vector<Ramp> sunAndRainbowRamps() {
    std::vector<Ramp> out;
    for (const PixelShading& s : {kSunDisc, kSunRays}) {
        // The second value matches the number of colours listed, here 5 for the disc and 2 for the
        // rays.
        out.push_back(Ramp{s.tones, int(s.tones.size())});
        out.push_back(Ramp{{s.outline, s.outlineLit}, 2});
    }
    out.push_back(Ramp{std::vector<Rgb>(std::begin(kRainbowBands), std::end(kRainbowBands)), 6});
    return out;
}

// With r 20, ray bases sit at 22, tips at 33 and the halo ends at 52.
void drawSun(Canvas& canvas, double cx, double cy, double r) {
    cairo_t* cr = canvas.cr;
    glow(cr, cx, cy, r * 2.6, hex(0xfff2a0), 0.7);
    for (int i = 0; i < 12; ++i) {
        double a = i * 2 * kPi / 12;
        cairo_move_to(cr, cx + r * 1.1 * std::cos(a - 0.16), cy + r * 1.1 * std::sin(a - 0.16));
        cairo_line_to(cr, cx + r * 1.65 * std::cos(a), cy + r * 1.65 * std::sin(a));
        cairo_line_to(cr, cx + r * 1.1 * std::cos(a + 0.16), cy + r * 1.1 * std::sin(a + 0.16));
        cairo_close_path(cr);
        fillPixelShape(canvas.cr, kSunRays);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillPixelShape(canvas.cr, kSunDisc);
}

void drawRainbow(Canvas& canvas, double cx, double cy, double r, double band) {
    cairo_t* cr = canvas.cr;
    // Each band a ring of whole pixels: its edges are the even steps of a circle.
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        // Angles pi to 2 pi trace the upper half; the reversed inner arc closes the ring. With r
        // 60 and band 4, the rings run from 60-56 down to 40-36, so r must exceed six bands.
        cairo_arc(cr, cx, cy, r - band * i, kPi, 2 * kPi);
        cairo_arc_negative(cr, cx, cy, r - band * (i + 1), 2 * kPi, kPi);
        cairo_close_path(cr);
        fillPixelShape(canvas.cr, PixelShading{{kRainbowBands[i]}, false, {}, {}});
    }
}

}  // namespace assets
