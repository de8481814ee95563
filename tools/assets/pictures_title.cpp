// SPDX-License-Identifier: MIT
// The closing card "inrbild.sci": the title under the sea, a summer sky over the surface, light
// falling through the water, sea grass, bubbles and fish.
#include <cmath>

#include "art_pixel_shape.h"
#include "art_shapes.h"
#include "art_text.h"
#include "pictures.h"

namespace assets {

namespace {

// The three fish, body and fins.
const std::vector<Rgb> kFishColours = {hex(0xff8a2a), hex(0xffe24a), hex(0x8a5aff),
                                       hex(0x5ae0ff), hex(0xff5a8a), hex(0xffd0e0)};

PixelShading bladeShading(Rgb colour) {
    return PixelShading{{colour, mix(colour, hex(0xffffff), 0.3)}, true, scaled(colour, 0.55), scaled(colour, 0.55)};
}

// The three greens of a clump's blades, k = -1, 0, 1.
Rgb bladeColour(int k) { return mix(hex(0x1f9a5a), hex(0x7ad85a), (k + 1) / 2.0); }

// A blade of sea grass from its foot (x, y), `height` tall, swaying by `sway`.
void seaGrass(cairo_t* cr, double x, double y, double height, double sway, Rgb colour) {
    cairo_move_to(cr, x, y + 2);
    cairo_curve_to(cr, x - 8 * sway, y - height * 0.4, x + 8 * sway, y - height * 0.7, x + 4 * sway, y - height);
    // A shape of whole pixels, outlined, its tip kept.
    PixelMask blade = maskOfStroke(cr, 3.2);
    cleanEdges(blade, true);
    paintShaded(cr, blade, bladeShading(colour));
}

Lettering titleLettering() {
    return Lettering{.brickWidth = 3,
                     .brickHeight = 7,
                     .fill = {{0, hex(0xfffbd0)}, {0.35, hex(0xffd23a)}, {0.7, hex(0xff8a1a)}, {1, hex(0xe8407a)}},
                     .rampSteps = 28,
                     .light = hex(0xffffe8),
                     .dark = hex(0x8a1a3a),
                     .outline = hex(0x1a0c3a),
                     .shadow = hex(0x04102e),
                     .shadowDx = 3,
                     .shadowDy = 4};
}

Lettering creditLettering() {
    return Lettering{.brickWidth = 2,
                     .brickHeight = 2,
                     .fill = {{0, hex(0xffffff)}, {1, hex(0xb8f0ff)}},
                     .rampSteps = 3,
                     .light = hex(0xffffff),
                     .dark = hex(0x7ab8d8),
                     .outline = hex(0x082050)};
}

}  // namespace

void drawClosingCard(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh, surface = 44;
    // A summer sky with two clouds over the surface.
    cairo_rectangle(cr, 0, 0, W, surface);
    fillWith(cr, linearGradient(0, 0, 0, surface, {{0, hex(0x2a6ad8)}, {0.6, hex(0x6ab8ff)}, {1, hex(0xc8f0ff)}}));
    drawCloud(cr, 70, 18, 56, hex(0xffffff), 1.0);
    drawCloud(cr, 250, 24, 72, hex(0xffffff), 1.0);
    // The sea, deepening downwards in even steps.
    cairo_rectangle(cr, 0, surface, W, H - surface);
    fillWith(cr,
             linearGradient(0, surface, 0, H,
                            {{0, hex(0x3ad8e0)}, {0.25, hex(0x1a9ac8)}, {0.65, hex(0x0b4a8a)}, {1, hex(0x061a48)}}));
    // Light falling through the water, thinning out with depth.
    for (int i = 0; i < 7; ++i) {
        double x = 20 + i * 48;
        cairo_move_to(cr, x - 10, surface);
        cairo_line_to(cr, x + 10, surface);
        cairo_line_to(cr, x + 40, H);
        cairo_line_to(cr, x - 5, H);
        cairo_close_path(cr);
        fillWith(cr, linearGradient(0, surface, 0, H, {{0, hex(0xbff6ff), 0.45}, {1, hex(0xbff6ff), 0}}));
    }
    // The wavy surface, a hand-placed line of light.
    cairo_move_to(cr, 0, surface);
    for (double x = 0; x <= W; x += 2) cairo_line_to(cr, x, surface + 1.5 * std::sin(x / 9.0));
    strokePixels(cr, hex(0xe8ffff));
    // Sandy bottom; the grass keeps to the corners and below the lettering, clear of every word.
    cairo_move_to(cr, 0, H);
    cairo_line_to(cr, 0, 222);
    cairo_curve_to(cr, 70, 212, 120, 226, 180, 218);
    cairo_curve_to(cr, 240, 210, 280, 216, 320, 212);
    cairo_line_to(cr, 320, H);
    cairo_close_path(cr);
    fillWith(cr, linearGradient(0, 208, 0, H, {{0, hex(0xe2b86a)}, {1, hex(0x8a5a2a)}}));
    const double grass[][3] = {{8, 224, 60},  {20, 222, 44},  {300, 214, 52}, {312, 214, 66},
                               {96, 224, 14}, {160, 222, 12}, {226, 216, 14}};
    for (const auto& g : grass)
        for (int k = -1; k <= 1; ++k)
            seaGrass(cr, g[0] + k * 4, g[1], g[2] - k * k * 8 * g[2] / 60, (k == 0 ? 1.0 : -0.6 * k) * g[2] / 60,
                     bladeColour(k));
    Rng rng{91u};
    for (int i = 0; i < 34; ++i) {
        double x = uniform(rng, 4, W - 4), y = uniform(rng, surface + 10, H - 20);
        drawBubble(cr, x, y, uniform(rng, 1.5, 6.5), 1.0);
    }
    drawFish(cr, 46, 74, 30, kFishColours[0], kFishColours[1], 1);
    drawFish(cr, 276, 80, 26, kFishColours[2], kFishColours[3], -1);
    drawFish(cr, 250, 206, 18, kFishColours[4], kFishColours[5], -1);
    // The title.
    drawLettering(canvas, "SNORKELVISAN", 160, 136, titleLettering());
    drawLettering(canvas, "VUP & KRODDA  -97", 160, 190, creditLettering());
}

std::vector<Ramp> closingCardRamps() {
    std::vector<Ramp> ramps = {
        {{hex(0x2a6ad8), hex(0x6ab8ff), hex(0xc8f0ff)}, 20},                                // summer sky
        {{hex(0x04102e), hex(0x061a48), hex(0x0b4a8a), hex(0x1a9ac8), hex(0x3ad8e0)}, 44},  // the sea
        {{hex(0x3ad8e0), hex(0xbff6ff), hex(0xe8ffff)}, 12},                                // light in the water
        {{hex(0x8a5a2a), hex(0xe2b86a)}, 20},                                               // sand
    };
    for (const Lettering& l : {titleLettering(), creditLettering()})
        for (Ramp& r : letteringRamps(l)) ramps.push_back(r);
    for (Ramp& r : tintRamps(kFishColours)) ramps.push_back(r);
    for (int k = -1; k <= 1; ++k) {
        const PixelShading blade = bladeShading(bladeColour(k));
        ramps.push_back(Ramp{{blade.outline, blade.tones[0], blade.tones[1]}, 3});
    }
    return ramps;
}

}  // namespace assets
