// SPDX-License-Identifier: MIT
// The word pictures: the bright interlude "a.sci", "sma.sci" (SMÅ) and "indianer.sci" (INDIANER with dancers).
#include <cmath>

#include "art_figures.h"
#include "art_nature.h"
#include "art_shapes.h"
#include "art_text.h"
#include "pictures.h"

namespace assets {

void drawInterlude(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, hex(0x2a9aff)}, {0.55, hex(0x8ad8ff)}, {1, hex(0xeafcff)}});
    drawRainbow(cr, 180, 210, 170, 13, 1.0);
    drawCloud(cr, 250, 78, 90, hex(0xffffff), 1.0);
    drawCloud(cr, 150, 40, 60, hex(0xffffff), 1.0);
    drawSun(cr, 62, 54, 30);
    drawHill(cr, W, H, 200, 212, 192, hex(0x8ae04a), hex(0x2a9a3a));
    drawHill(cr, W, H, 224, 210, 226, hex(0x5ac83a), hex(0x1a7a2a));
    Rng rng{4242u};
    const Rgb petals[] = {hex(0xff5a8a), hex(0xffe03a), hex(0xffffff), hex(0xff8a2a), hex(0xb07aff)};
    for (int i = 0; i < 16; ++i) {
        double x = uniform(rng, 6, W - 6), y = uniform(rng, 218, 236);
        drawFlower(cr, x, y, uniform(rng, 3.5, 6), petals[i % 5], hex(0xffc02a), 6);
    }
    const Rgb balloons[] = {hex(0xff3a4a), hex(0xffd02a), hex(0x3ab0ff), hex(0xff5ac0), hex(0x4ad04a), hex(0xa05aff)};
    const double spots[][2] = {{130, 120}, {160, 100}, {190, 128}, {218, 108}, {246, 132}, {104, 140}};
    for (int i = 0; i < 6; ++i) drawBalloon(cr, spots[i][0], spots[i][1], 14, balloons[i], 42);
    for (int i = 0; i < 22; ++i)
        drawSparkle(cr, uniform(rng, 0, W), uniform(rng, 0, 180), uniform(rng, 2, 4.5), hex(0xffffff),
                    uniform(rng, 0.6, 1.0));
    drawButterfly(cr, 286, 170, 22, hex(0xff7a2a), 0.3);
    drawButterfly(cr, 36, 176, 18, hex(0x5a8aff), -0.25);
}

void drawSmallWord(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, hex(0xffb0d8)}, {0.5, hex(0xe0c0ff)}, {1, hex(0xb0e0ff)}});
    glow(cr, 160, 104, 170, hex(0xffffff), 0.6);
    Rng rng{777u};
    const Rgb tints[] = {hex(0xff5a8a), hex(0xffd02a), hex(0x5ab0ff), hex(0x8a5aff), hex(0x4ad07a), hex(0xff8a3a)};
    for (int i = 0; i < 90; ++i) {
        double x = uniform(rng, 6, W - 6), y = uniform(rng, 6, 190);
        if (x > 30 && x < 290 && y > 60 && y < 156) continue;
        Rgb c = tints[i % 6];
        switch (i % 3) {
            case 0: drawStar(cr, x, y, uniform(rng, 4, 7), uniform(rng, -0.4, 0.4), c, scaled(c, 0.5), 1); break;
            case 1: drawHeart(cr, x, y, uniform(rng, 14, 22), c, scaled(c, 0.5), 1); break;
            default: drawSparkle(cr, x, y, uniform(rng, 3, 6), hex(0xffffff), 0.9); break;
        }
    }
    drawHill(cr, W, H, 206, 198, 210, hex(0x9ae86a), hex(0x3aa04a));
    for (int i = 0; i < 26; ++i)
        drawFlower(cr, 6 + i * 12 + uniform(rng, -3, 3), uniform(rng, 210, 234), uniform(rng, 3, 4.5),
                   tints[(i * 5) % 6], hex(0xfff0a0), 5);
    drawButterfly(cr, 62, 186, 16, hex(0xffa02a), 0.25);
    drawButterfly(cr, 262, 182, 14, hex(0x5a9aff), -0.3);
    Lettering word;
    word.brickWidth = 12;
    word.brickHeight = 11;
    word.fill = {{0, hex(0xfffbff)}, {0.4, hex(0xff9ad8)}, {1, hex(0xc03aa0)}};
    word.rampSteps = 10;
    word.light = hex(0xffffff);
    word.dark = hex(0x7a1a6a);
    word.outline = hex(0x3a0a3a);
    word.shadow = hex(0x6a3a8a);
    word.shadowDx = 4;
    word.shadowDy = 5;
    drawLettering(canvas, "SM\x8f", 160, 108, word);
}

void drawDancersTitle(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, hex(0xff7a3a)}, {0.4, hex(0xffb85a)}, {0.75, hex(0xfff0b0)}, {1, hex(0xfff8e0)}});
    glow(cr, 160, 150, 150, hex(0xfff8d0), 0.7);
    drawHill(cr, W, H, 196, 176, 190, hex(0x9ae05a), hex(0x3a9a3a));
    Rng rng{3131u};
    const Rgb petals[] = {hex(0xff5a8a), hex(0xffffff), hex(0xffe03a), hex(0xb07aff)};
    for (int i = 0; i < 14; ++i)
        drawFlower(cr, uniform(rng, 6, W - 6), uniform(rng, 222, 236), uniform(rng, 3, 5), petals[i % 4], hex(0xffc02a),
                   5);
    for (int i = 0; i < 5; ++i) {
        double x = 36 + i * 62;
        double feet = 222 - (i % 2) * 4;
        ellipsePath(cr, x, feet + 2, 18, 4);
        setColour(cr, hex(0x1a5a1a), 0.3);
        cairo_fill(cr);
        drawKid(cr, x, feet, 98, castMember(i), dancePose(i % 2 == 0 ? 0 : 1 + (i / 2) * 2 % 5));
    }
    Lettering word;
    word.brickWidth = 5;
    word.brickHeight = 6;
    word.fill = {{0, hex(0xfffbe0)}, {0.4, hex(0xffe03a)}, {1, hex(0xff5a1a)}};
    word.rampSteps = 8;
    word.light = hex(0xffffff);
    word.dark = hex(0xa02a10);
    word.outline = hex(0x4a0a1a);
    word.shadow = hex(0xc05a2a);
    word.shadowDx = 3;
    word.shadowDy = 3;
    drawLettering(canvas, "INDIANER", 160, 44, word);
}

}  // namespace assets
