// SPDX-License-Identifier: MIT
// Tents, the campfire, logs, the drum and the cooking pot.
#include "art_camp.h"

#include "art_pixel_shape.h"

#include <cmath>
#include <utility>
#include <vector>

namespace assets {

namespace {
constexpr double kPi = 3.14159265358979323846;
const Rgb kInk = hex(0x1a1020);

// Draws whatever path the caller has built and, as cairo_stroke does, empties it; the ink colour
// and line width stay set on the context afterwards.
void inkStroke(cairo_t* cr, double width) {
    setColour(cr, kInk);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A flame as a teardrop from (cx, baseY) up to height h, width w, its tip bent by lean.
void flamePath(cairo_t* cr, double cx, double baseY, double w, double h, double lean) {
    // The control points reach 0.75 w to each side, but the curves pass only about 0.49 w from the
    // middle, so the flame comes out about w wide. Only the tip moves by the full lean; halfway up
    // the curve the sides shift by an eighth of it.
    cairo_move_to(cr, cx, baseY);
    cairo_curve_to(cr, cx - w * 0.75, baseY - h * 0.05, cx - w * 0.55, baseY - h * 0.6, cx + lean, baseY - h);
    cairo_curve_to(cr, cx + w * 0.55, baseY - h * 0.6, cx + w * 0.75, baseY - h * 0.05, cx, baseY);
    cairo_close_path(cr);
}
}  // namespace

// Both tents take their shades from here, so a change recolours both. The light end is 45% cloth
// and 55% warm orange: a red channel of 0.5 gives 0.15 at the dark end and 0.775 at the light one.
Ramp tentRamp(Rgb cloth) { return Ramp{{scaled(cloth, 0.3), cloth, mix(cloth, hex(0xffc080), 0.55)}, 8}; }

// Painted back to front: side panel, front, stripe, door, pole. The door has to follow the stripe,
// as it covers the stripe's middle.
void drawTent(Canvas& canvas, double cx, double baseY, double w, double h, Rgb cloth, Rgb stripe) {
    cairo_t* cr = canvas.cr;
    const Ramp ramp = tentRamp(cloth);
    // Back panel seen to the right: gives the tent depth.
    cairo_move_to(cr, cx, baseY - h);
    cairo_line_to(cr, cx + w * 0.18, baseY - h * 0.96);
    cairo_line_to(cr, cx + w * 0.68, baseY - w * 0.02);
    // Its foot runs on under the front, so no gap opens between the two at the ground.
    cairo_line_to(cr, cx + w * 0.5, baseY);
    // This corner lies inside the front triangle, which is painted next and hides the panel's
    // closing edge.
    cairo_line_to(cr, cx + w * 0.3, baseY);
    cairo_close_path(cr);
    // Only the two darkest shades used on the tent, so the side falls back behind the lit front.
    fillPixelShape(canvas.cr, PixelShading{{rampShade(ramp, 1), rampShade(ramp, 2)}, true, kInk, kInk});
    // Front triangle, lit from the top left.
    cairo_move_to(cr, cx, baseY - h);
    cairo_line_to(cr, cx + w * 0.5, baseY);
    cairo_line_to(cr, cx - w * 0.5, baseY);
    cairo_close_path(cr);
    fillPixelShape(canvas.cr, PixelShading{{rampShade(ramp, 2), rampShade(ramp, 3), rampShade(ramp, 4),
                                            rampShade(ramp, 5), rampShade(ramp, 6)},
                                           true,
                                           kInk,
                                           rampShade(ramp, 1)});
    // Stripe along the bottom edge, inside the outline.
    const double pixelHigh = kPixelAspect;
    // Canvas scales y by 1 / kPixelAspect, so kPixelAspect units make one pixel row. At 0.14 h up,
    // the front is 0.86 of its foot's width, hence the 0.43 w below. The insets are fixed units:
    // with w = 100 the stripe runs from 47.5 either side at the bottom to 41 at the top.
    cairo_move_to(cr, cx - w * 0.5 + 2.5, baseY - pixelHigh);
    cairo_line_to(cr, cx + w * 0.5 - 2.5, baseY - pixelHigh);
    cairo_line_to(cr, cx + w * 0.43 - 2, baseY - h * 0.14);
    cairo_line_to(cr, cx - w * 0.43 + 2, baseY - h * 0.14);
    cairo_close_path(cr);
    fillPixelShape(canvas.cr, PixelShading{{scaled(stripe, 0.8), stripe}, false, {}, {}});
    // The open door with warm light inside, darkest under the ridge.
    cairo_move_to(cr, cx, baseY - h * 0.62);
    cairo_curve_to(cr, cx + w * 0.08, baseY - h * 0.3, cx + w * 0.14, baseY - h * 0.1, cx + w * 0.17, baseY);
    cairo_line_to(cr, cx - w * 0.17, baseY);
    cairo_curve_to(cr, cx - w * 0.14, baseY - h * 0.1, cx - w * 0.08, baseY - h * 0.3, cx, baseY - h * 0.62);
    cairo_close_path(cr);
    fillPixelShape(canvas.cr, PixelShading{{hex(0x3a1a10), hex(0x7a3a18), hex(0xc86a2a)}, true, kInk, kInk});
    // The pole's tip, one pixel wide; no guy line, which would run off a sprite's canvas as a
    // stray diagonal.
    const int tipX = int(std::floor(cx));
    // From 5 units above the ridge to 2 below it, so the pole joins the cloth. The whole-number x
    // keeps it in one pixel column: cx = 40.7 fills 40 to 41.
    cairo_rectangle(cr, tipX, baseY - h - 5, 1, 7);
    setColour(cr, kInk);
    cairo_fill(cr);
}

void drawDomeTent(Canvas& canvas, double cx, double baseY, double w, double h, Rgb cloth) {
    cairo_t* cr = canvas.cr;
    const Ramp ramp = tentRamp(cloth);
    cairo_move_to(cr, cx - w / 2, baseY);
    // A cubic curve rises to three quarters of its control points' height, so 1.3 h gives a dome
    // of 0.975 h: 39 for h = 40.
    cairo_curve_to(cr, cx - w / 2, baseY - h * 1.3, cx + w / 2, baseY - h * 1.3, cx + w / 2, baseY);
    cairo_close_path(cr);
    fillPixelShape(canvas.cr, PixelShading{{rampShade(ramp, 2), rampShade(ramp, 3), rampShade(ramp, 4),
                                            rampShade(ramp, 5), rampShade(ramp, 6)},
                                           true,
                                           kInk,
                                           rampShade(ramp, 1)});
    // Seams of the poles, one pixel wide.
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, cx - w / 2 + 2, baseY - 1);
        // Both seams share their feet and bow to opposite sides, about 0.11 w from the middle,
        // staying below the dome's outline.
        cairo_curve_to(cr, cx + i * w * 0.1, baseY - h * 1.3 + 3, cx + w * 0.2 * i, baseY - h * 0.8, cx + w / 2 - 2,
                       baseY - 1);
        strokePixels(cr, rampShade(ramp, 1));
    }
    // A round door.
    ellipsePath(cr, cx - w * 0.12, baseY - h * 0.3, w * 0.17, h * 0.32);
    fillPixelShape(canvas.cr, PixelShading{{hex(0x2a1410), hex(0x6a3418), hex(0xa05a2a)}, true, kInk, kInk});
}

// (cx, cy) is the log's middle, about which it turns. The cut face sits at the +x end, so angle
// also decides which way it looks; positive angles turn clockwise on screen.
void drawLog(cairo_t* cr, double cx, double cy, double len, double t, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_rectangle(cr, -len / 2, -t / 2, len, t);
    fillPixelShape(cr, PixelShading{{hex(0x4a2a14), hex(0x7a4a24), hex(0xa06a3a)}, true, kInk, kInk});
    ellipsePath(cr, len / 2, 0, t * 0.3, t / 2);
    fillPixelShape(cr, PixelShading{{hex(0xc89858), hex(0xe0b070)}, true, kInk, kInk});
    ellipsePath(cr, len / 2, 0, t * 0.12, t * 0.22);
    setColour(cr, hex(0xa06a3a));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawCampfire(cairo_t* cr, double cx, double baseY, double h, double flicker) {
    // Ring of stones.
    for (int i = 0; i < 7; ++i) {
        // Stones stand 0.2 h apart but are 0.24 h wide, so neighbours overlap and the ring has no
        // gaps.
        double x = cx + (i - 3) * h * 0.2;
        ellipsePath(cr, x, baseY + 1, h * 0.12, h * 0.08);
        fillPixelShape(cr, PixelShading{{hex(0x4a4458), hex(0x7a7488), hex(0xa8a0b0)}, true, kInk, hex(0x4a4458)});
    }
    drawLog(cr, cx - h * 0.12, baseY - h * 0.1, h * 0.95, h * 0.16, -0.35);
    // The added half turn puts this log's cut face at its upper left, mirroring the first log's at
    // the upper right.
    drawLog(cr, cx + h * 0.12, baseY - h * 0.1, h * 0.95, h * 0.16, 0.35 + kPi);
    // The flames in whole pixels, each layer flat, their tips kept.
    auto flame = [&](std::vector<Rgb> tones) {
        fillPixelShape(cr, PixelShading{std::move(tones), false, {}, {}, true});
    };
    // A flicker of 0.5 stands upright; 0 and 1 bend the main tip 0.15 h left and right.
    double lean = (flicker - 0.5) * h * 0.3;
    flamePath(cr, cx, baseY - h * 0.08, h * 0.55, h, lean);
    flame({hex(0xff3a1a), hex(0xff6a1a)});
    // The side flames trade heights as flicker goes from 0 to 1: this one grows from 0.55 h to 0.7
    // h while the right one sinks from 0.65 h to 0.5 h.
    flamePath(cr, cx - h * 0.18, baseY - h * 0.08, h * 0.3, h * (0.55 + 0.15 * flicker), -lean * 0.6);
    flame({hex(0xff8a1a)});
    flamePath(cr, cx + h * 0.2, baseY - h * 0.08, h * 0.28, h * (0.65 - 0.15 * flicker), lean * 0.5);
    flame({hex(0xff7a1a)});
    // The hotter layers come last, smaller and with less lean, so that they stay within the main
    // flame.
    flamePath(cr, cx, baseY - h * 0.06, h * 0.32, h * 0.62, lean * 0.5);
    flame({hex(0xffd02a), hex(0xfff6a0)});
    flamePath(cr, cx, baseY - h * 0.06, h * 0.14, h * 0.3, lean * 0.2);
    flame({hex(0xfffbe8)});
}

void drawDrum(cairo_t* cr, double cx, double baseY, double w, double h, Rgb body, Rgb trim) {
    double top = baseY - h, ry = w * 0.18;
    cairo_move_to(cr, cx - w / 2, top);
    cairo_line_to(cr, cx - w * 0.42, baseY - ry * 0.5);
    // The curve sags a quarter of ry below baseY at its middle: 4.5 units for w = 100.
    cairo_curve_to(cr, cx - w * 0.3, baseY + ry * 0.5, cx + w * 0.3, baseY + ry * 0.5, cx + w * 0.42, baseY - ry * 0.5);
    cairo_line_to(cr, cx + w / 2, top);
    cairo_close_path(cr);
    // The mask is kept because it serves twice: to shade the body and, later, to hold the lacing
    // within it.
    const PixelMask shell = maskOfPath(cr);
    paintShaded(
        cr, shell,
        PixelShading{{scaled(body, 0.6), scaled(body, 0.8), body, mix(body, hex(0xffffff), 0.3)}, true, kInk, kInk});
    // Zig-zag lacing, inside the outline.
    cairo_move_to(cr, cx - w * 0.46, top + h * 0.2);
    for (int i = 1; i <= 6; ++i)
        cairo_line_to(cr, cx - w * 0.46 + i * w * 0.92 / 6, top + (i % 2 ? h * 0.75 : h * 0.2));
    paintInside(cr, shell, maskOfStroke(cr, 1.6), trim);
    // The skin goes on last to cover the body's straight top edge. It reaches 0.18 w below top, so
    // on a drum much wider than high it also hides upper points of the lacing.
    ellipsePath(cr, cx, top, w / 2, ry);
    fillPixelShape(cr, PixelShading{{hex(0xd8b888), hex(0xeed8b0), hex(0xfff4dc)}, true, kInk, kInk});
}

void drawPot(cairo_t* cr, double cx, double baseY, double w, Rgb metal) {
    // Small flames under the pot.
    for (int i = -1; i <= 1; ++i) {
        flamePath(cr, cx + i * w * 0.22, baseY, w * 0.18, w * (i == 0 ? 0.34 : 0.26), i * 1.0);
        // The gradient spans the tallest flame, so equal heights get equal colours in all three.
        // fillWith destroys the pattern it is given, so each flame needs a new one.
        fillWith(cr, linearGradient(0, baseY - w * 0.34, 0, baseY, {{0, hex(0xff5a1a)}, {1, hex(0xffd02a)}}));
    }
    // The pot's underside ends 0.15 w above baseY while the flames rise to 0.34 w; painted after
    // them, the pot hides their tips.
    double potBottom = baseY - w * 0.2, potTop = potBottom - w * 0.5;
    cairo_move_to(cr, cx - w * 0.45, potTop);
    cairo_curve_to(cr, cx - w * 0.5, potBottom, cx - w * 0.3, potBottom + w * 0.05, cx, potBottom + w * 0.05);
    cairo_curve_to(cr, cx + w * 0.3, potBottom + w * 0.05, cx + w * 0.5, potBottom, cx + w * 0.45, potTop);
    cairo_close_path(cr);
    fillPixelShape(
        cr, PixelShading{{scaled(metal, 0.5), scaled(metal, 0.75), metal, scaled(metal, 1.3)}, true, kInk, kInk});
    // Rim, handles and steam.
    ellipsePath(cr, cx, potTop, w * 0.5, w * 0.09);
    // scaled caps each channel at 1, so a metal channel of 0.8 becomes 1, not 1.12.
    fillPixelShape(cr, PixelShading{{scaled(metal, 1.4)}, true, kInk, kInk});
    for (int side = -1; side <= 1; side += 2) {
        // cairo_arc draws a line from any current point, so each ring must begin with an empty
        // path; the stroke below clears it for the second.
        cairo_arc(cr, cx + side * w * 0.5, potTop + w * 0.12, w * 0.08, 0, 2 * kPi);
        inkStroke(cr, 1.6);
    }
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, cx + i * w * 0.12, potTop - w * 0.06);
        cairo_curve_to(cr, cx + i * w * 0.22, potTop - w * 0.2, cx + i * w * 0.02, potTop - w * 0.3, cx + i * w * 0.14,
                       potTop - w * 0.42);
        // Below full alpha setColour uses a dot screen instead of blending: at 0.85, 14 of every
        // 16 pixels take the colour and 2 stay clear.
        setColour(cr, hex(0xf0f0ff), 0.85);
        cairo_set_line_width(cr, w * 0.06);
        cairo_stroke(cr);
    }
}

}  // namespace assets
