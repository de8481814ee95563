// SPDX-License-Identifier: MIT
// The camp at night, "indiabak.sci": stars and moon, hills, tents and a campfire.
#include <cmath>

#include "art_camp.h"
#include "art_pixel_shape.h"
#include "art_shapes.h"
#include "pictures.h"

namespace assets {

namespace {

const Rgb kMoonGlow = hex(0xd0d8ff);
const PixelShading kMoon{{hex(0xe8d890), hex(0xf4e8b0), hex(0xfff6d0), hex(0xfffbe8)},
                         true,
                         hex(0xc8b878),
                         hex(0xfffff0)};
const Rgb kFireGlow = hex(0xffa040);
const Rgb kDomeCloth = hex(0x2a7ab0);
const Rgb kOrangeCloth = hex(0xe04a3a);
const Rgb kGreenCloth = hex(0x3ab06a);

void pineTree(cairo_t* cr, double x, double baseY, double h, Rgb colour) {
    for (int i = 0; i < 3; ++i) {
        double top = baseY - h + i * h * 0.25, bottom = baseY - h * 0.15 - (2 - i) * h * 0.18 + i * h * 0.05;
        double half = h * (0.16 + i * 0.08);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bottom + h * 0.12);
        cairo_line_to(cr, x - half, bottom + h * 0.12);
        cairo_close_path(cr);
    }
    cairo_rectangle(cr, x - h * 0.04, baseY - h * 0.15, h * 0.08, h * 0.15);
    // A silhouette in whole pixels, its points kept.
    fillPixelShape(cr, PixelShading{{colour}, false, {}, {}, true});
}

}  // namespace

void drawCampAtNight(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    // The fire sits back among the tents, above the row the dancer steps along (from y = 150).
    const double fireX = 236, fireY = 166;
    fillVertical(
        canvas,
        {{0, hex(0x040822)}, {0.35, hex(0x0e1a4a)}, {0.62, hex(0x2a2a6a)}, {0.75, hex(0x4a3a7a)}, {1, hex(0x1a1a3a)}});
    // Milky band and stars.
    cairo_move_to(cr, 0, 60);
    cairo_curve_to(cr, 100, 20, 220, 40, 320, 0);
    cairo_line_to(cr, 320, 40);
    cairo_curve_to(cr, 220, 80, 100, 60, 0, 100);
    cairo_close_path(cr);
    fillWith(cr, linearGradient(0, 0, 0, 100,
                                {{0, hex(0x8a8aff), 0.0}, {0.5, hex(0x9aa0ff), 0.12}, {1, hex(0x8a8aff), 0.0}}));
    Rng rng{2024u};
    for (int i = 0; i < 150; ++i) {
        double x = uniform(rng, 0, W), y = uniform(rng, 0, 135);
        double b = uniform(rng, 0.3, 1.0);
        cairo_arc(cr, x, y, uniform(rng, 0.35, 0.9), 0, 2 * M_PI);
        setColour(cr, mix(hex(0xb0c0ff), hex(0xfff8e0), uniform(rng, 0, 1)), b);
        cairo_fill(cr);
    }
    for (int i = 0; i < 12; ++i)
        drawSparkle(cr, uniform(rng, 5, W - 5), uniform(rng, 5, 110), uniform(rng, 2.5, 4.5), hex(0xfffbe8), 0.95);
    // Crescent moon.
    glow(cr, 62, 42, 46, kMoonGlow, 0.35);
    // The crescent: a disc less a disc, in whole pixels, lit on its outer edge.
    cairo_arc(cr, 62, 42, 17, 0, 2 * M_PI);
    PixelMask moon = maskOfPath(cr);
    cairo_arc(cr, 71, 36, 15, 0, 2 * M_PI);
    const PixelMask bite = maskOfPath(cr);
    for (std::size_t i = 0; i < moon.on.size(); ++i) moon.on[i] = moon.on[i] && !bite.on[i];
    cleanEdges(moon);
    paintShaded(cr, moon, kMoon);
    // Far hills and trees.
    cairo_move_to(cr, 0, 150);
    cairo_curve_to(cr, 50, 118, 90, 126, 140, 140);
    cairo_curve_to(cr, 190, 112, 250, 116, 320, 136);
    cairo_line_to(cr, 320, 170);
    cairo_line_to(cr, 0, 170);
    cairo_close_path(cr);
    fillWith(cr, linearGradient(0, 115, 0, 170, {{0, hex(0x2a2a5a)}, {1, hex(0x14183a)}}));
    const double trees[][2] = {{8, 44}, {96, 40}, {110, 52}, {124, 36}, {214, 46}, {228, 34}, {262, 50}, {276, 38}};
    for (const auto& t : trees) pineTree(cr, t[0], 166, t[1], hex(0x0c1430));
    // The ground, warm near the fire.
    cairo_rectangle(cr, 0, 160, W, H - 160);
    fillWith(cr, linearGradient(0, 160, 0, H, {{0, hex(0x1a2a3a)}, {1, hex(0x0e1a1a)}}));
    cairo_rectangle(cr, 0, 150, W, H - 150);
    fillWith(cr, radialGradient(fireX, fireY - 8, 170,
                                {{0, hex(0xff9a3a), 0.4}, {0.35, hex(0xc8602a), 0.2}, {1, hex(0x802a1a), 0}}));
    // Grass tufts.
    for (int i = 0; i < 40; ++i) {
        double x = uniform(rng, 0, W), y = uniform(rng, 168, H - 2);
        double near = std::max(0.0, 1.0 - std::hypot(x - fireX, (y - fireY) * 1.5) / 160);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + k * 2.5, y - 5 - (k == 0) * 2);
        }
        strokePixels(cr, mix(hex(0x1a3a2a), hex(0x8a7a2a), near));
    }
    // Tents: one behind to the left, two near the fire.
    drawDomeTent(canvas, 46, 172, 70, 42, kDomeCloth);
    drawTent(canvas, 136, 176, 78, 62, kOrangeCloth, hex(0xffd02a));
    drawTent(canvas, 296, 168, 56, 46, kGreenCloth, hex(0xffffff));
    // The fire and its light.
    // Its light in the air stays above the dancer's row (y = 150 pixels); the ground has its own.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, W, 150 * kPixelAspect);
    cairo_clip(cr);
    glow(cr, fireX, fireY - 18, 70, kFireGlow, 0.4);
    glow(cr, fireX, fireY - 14, 34, hex(0xffe070), 0.5);
    cairo_restore(cr);
    ellipsePath(cr, fireX, fireY + 2, 34, 7);
    setColour(cr, hex(0xffb050), 0.35);
    cairo_fill(cr);
    drawCampfire(cr, fireX, fireY, 50, 0.45);
    for (int i = 0; i < 16; ++i) {
        double x = fireX + uniform(rng, -22, 22), y = fireY - uniform(rng, 45, 100);
        cairo_arc(cr, x, y, uniform(rng, 0.6, 1.3), 0, 2 * M_PI);
        setColour(cr, hex(0xffd060), uniform(rng, 0.5, 1.0));
        cairo_fill(cr);
    }
    // A log to sit on, between the orange tent and the fire, touching neither.
    drawLog(cr, 204, 175, 24, 7, 0.12);
}

std::vector<Ramp> campAtNightRamps() {
    std::vector<Ramp> ramps = {
        {{hex(0x020410), hex(0x040822), hex(0x0e1a4a), hex(0x2a2a6a), hex(0x4a3a7a), hex(0x8a8aff)}, 44},  // sky
        {{hex(0x0c1430), hex(0x14183a), hex(0x2a2a5a), hex(0x4a4a8a)}, 10},  // far hills and trees
        {{hex(0x0e1a1a), hex(0x1a2a3a), hex(0x3a4a3a), hex(0x8a7a2a)}, 12},  // the ground
        {{hex(0x2a1008), hex(0x802a1a), hex(0xc8602a), hex(0xff9a3a), hex(0xffe070), hex(0xfffbe0)},
         14},  // fire's light
        tentRamp(kDomeCloth),
        tentRamp(kOrangeCloth),
        tentRamp(kGreenCloth),
        {{hex(0x2a1410), hex(0x3a1a10), hex(0x6a3418), hex(0x7a3a18), hex(0xa05a2a), hex(0xc86a2a)}, 6},  // doors
        {{hex(0x4a2a14), hex(0x7a4a24), hex(0xa06a3a), hex(0xc89858), hex(0xe0b070)}, 5},                 // logs
        {{hex(0xff3a1a), hex(0xff6a1a), hex(0xff7a1a), hex(0xff8a1a), hex(0xffd02a), hex(0xfff6a0), hex(0xfffbe8)},
         7},                                                 // flames
        {{hex(0x4a4458), hex(0x7a7488), hex(0xa8a0b0)}, 3},  // stones
    };
    for (Ramp& r : toyRamps()) ramps.push_back(r);
    ramps.push_back(glowRamp(kMoonGlow));
    ramps.push_back(Ramp{kMoon.tones, int(kMoon.tones.size())});
    ramps.push_back(Ramp{{kMoon.outline, kMoon.outlineLit}, 2});
    ramps.push_back(glowRamp(kFireGlow));
    return ramps;
}

}  // namespace assets
