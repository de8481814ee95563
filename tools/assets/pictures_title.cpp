// SPDX-License-Identifier: MIT
// The closing card "inrbild.sci": the title over a sunset sea with bubbles and two fish.
#include <cmath>

#include "art_shapes.h"
#include "art_text.h"
#include "pictures.h"

namespace assets {

void drawClosingCard(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh, horizon = 78;
    // Sunset sky.
    cairo_rectangle(cr, 0, 0, W, horizon);
    fillWith(cr, linearGradient(0, 0, 0, horizon,
                                {{0, hex(0x1c1050)}, {0.4, hex(0x6b2f8f)}, {0.75, hex(0xe0607a)}, {1, hex(0xffb870)}}));
    glow(cr, 160, horizon, 110, hex(0xffd27a), 0.55);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, W, horizon);
    cairo_clip(cr);
    cairo_arc(cr, 160, horizon + 4, 30, 0, 2 * M_PI);
    fillWith(cr, linearGradient(0, horizon - 26, 0, horizon, {{0, hex(0xfff4b0)}, {1, hex(0xffa040)}}));
    cairo_restore(cr);
    Rng rng{91u};
    for (int i = 0; i < 26; ++i) {
        double x = uniform(rng, 0, W), y = uniform(rng, 2, horizon * 0.45);
        drawSparkle(cr, x, y, uniform(rng, 1.2, 3.2), hex(0xfff6d8), uniform(rng, 0.5, 0.95));
    }
    // The sea, lighter at the surface.
    cairo_rectangle(cr, 0, horizon, W, H - horizon);
    fillWith(cr, linearGradient(0, horizon, 0, H,
                                {{0, hex(0x36c6d8)}, {0.3, hex(0x138aba)}, {0.7, hex(0x0b4a8a)}, {1, hex(0x071c4e)}}));
    // Sun glitter on the surface.
    for (int i = 0; i < 9; ++i) {
        double y = horizon + 3 + i * 3.2, half = 30 - i * 2.6;
        cairo_rectangle(cr, 160 - half, y, 2 * half, 1.2);
        setColour(cr, hex(0xfff0b0), 0.55 - i * 0.05);
        cairo_fill(cr);
    }
    // Light rays from the surface.
    for (int i = 0; i < 7; ++i) {
        double x = 20 + i * 48;
        cairo_move_to(cr, x - 10, horizon);
        cairo_line_to(cr, x + 10, horizon);
        cairo_line_to(cr, x + 40, H);
        cairo_line_to(cr, x - 5, H);
        cairo_close_path(cr);
        fillWith(cr, linearGradient(0, horizon, 0, H, {{0, hex(0xbff6ff), 0.22}, {1, hex(0xbff6ff), 0}}));
    }
    // Wavy surface line.
    cairo_move_to(cr, 0, horizon);
    for (double x = 0; x <= W; x += 2) cairo_line_to(cr, x, horizon + 1.5 * std::sin(x / 9.0));
    setColour(cr, hex(0xe8ffff), 0.8);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Sandy bottom with sea grass.
    cairo_move_to(cr, 0, H);
    cairo_line_to(cr, 0, 222);
    cairo_curve_to(cr, 70, 206, 120, 226, 180, 216);
    cairo_curve_to(cr, 240, 206, 280, 214, 320, 210);
    cairo_line_to(cr, 320, H);
    cairo_close_path(cr);
    fillWith(cr, linearGradient(0, 205, 0, H, {{0, hex(0xe2b86a)}, {1, hex(0x8a5a2a)}}));
    const double grass[][2] = {{18, 222}, {34, 220}, {262, 211}, {281, 212}, {300, 211}, {112, 220}};
    for (const auto& g : grass) {
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, g[0] + k * 4, g[1] + 2);
            cairo_curve_to(cr, g[0] + k * 4 - 8, g[1] - 14, g[0] + k * 4 + 8, g[1] - 24, g[0] + k * 6, g[1] - 36 + k * k * 8);
            setColour(cr, mix(hex(0x1f9a5a), hex(0x7ad85a), (k + 1) / 2.0));
            cairo_set_line_width(cr, 3.2);
            cairo_stroke(cr);
        }
    }
    // Bubbles rising.
    for (int i = 0; i < 34; ++i) {
        double x = uniform(rng, 4, W - 4), y = uniform(rng, horizon + 10, H - 20);
        drawBubble(cr, x, y, uniform(rng, 1.5, 6.5), 1.0);
    }
    drawFish(cr, 50, 182, 38, hex(0xff8a2a), hex(0xffe24a), 1);
    drawFish(cr, 272, 176, 30, hex(0x8a5aff), hex(0x5ae0ff), -1);
    drawFish(cr, 58, 96, 18, hex(0xff5a8a), hex(0xffd0e0), -1);
    // The title.
    Lettering title;
    title.family = "DejaVu Sans Condensed";
    title.size = 52;
    title.stretchY = 1.5;
    title.maxWidth = 300;
    title.fill = {{0, hex(0xfffbd0)}, {0.35, hex(0xffd23a)}, {0.7, hex(0xff8a1a)}, {1, hex(0xe8407a)}};
    title.outline = hex(0x1a0c3a);
    title.outlineWidth = 3.2;
    title.shadow = hex(0x000818);
    title.shadowAlpha = 0.55;
    title.shadowDx = 3;
    title.shadowDy = 5;
    title.gloss = 0.35;
    drawLettering(cr, "SNORKELVISAN", 160, 138, title);
    Lettering sub;
    sub.size = 15;
    sub.fill = {{0, hex(0xffffff)}, {1, hex(0xb8f0ff)}};
    sub.outline = hex(0x082050);
    sub.outlineWidth = 1.6;
    drawLettering(cr, "VUP & KRODDA  -97", 160, 186, sub);
}

}  // namespace assets
