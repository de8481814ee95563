// SPDX-License-Identifier: MIT
// The word pictures: the bright interlude "a.sci", "sma.sci" (SMÅ) and "indianer.sci" (INDIANER with dancers).
#include <cmath>

#include "art_figures.h"
#include "art_nature.h"
#include "art_shapes.h"
#include "art_text.h"
#include "pictures.h"

namespace assets {

namespace {

// Paints three word pictures and lists the colour ramps for each. Every drawing starts with a
// vertical sky gradient and works forward, so later shapes cover earlier ones. Scatter comes from
// a generator with a fixed seed in each picture, which makes the layout repeatable but dependent
// on the order of draws. File-level colours and lettering helpers are shared between a drawing and
// its ramps; colours written as literals appear in both places and must be changed together.
const std::vector<Rgb> kInterludePetals = {hex(0xff5a8a), hex(0xffe03a), hex(0xffffff), hex(0xff8a2a), hex(0xb07aff)};
// One colour for each of the six balloon positions in drawInterlude, which indexes this list
// without a modulo.
const std::vector<Rgb> kBalloons = {hex(0xff3a4a), hex(0xffd02a), hex(0x3ab0ff),
                                    hex(0xff5ac0), hex(0x4ad04a), hex(0xa05aff)};
const Rgb kSmallWordGlow = hex(0xffd8f0);
const Rgb kDancersGlow = hex(0xfff8d0);
// The flowers cycle through the first four colours only. The fifth is the second colour passed to
// drawFlower, kept here so that tintRamps receives it as well.
const std::vector<Rgb> kDancersPetals = {hex(0xff5a8a), hex(0xffffff), hex(0xffe03a), hex(0xb07aff), hex(0xffc02a)};
// Sets both how many figures are drawn and how many cast members get ramps. The spacing in
// drawDancersTitle centres exactly five on x = 160, so another count needs new positions.
constexpr int kDancers = 5;
// The stars, hearts and flowers of SMÅ.
const std::vector<Rgb> kTints = {hex(0xff5a8a), hex(0xffd02a), hex(0x5ab0ff),
                                 hex(0x8a5aff), hex(0x4ad07a), hex(0xff8a3a)};

// Shared by drawSmallWord and smallWordRamps, so a colour changed here reaches both.
Lettering smallWordLettering() {
    return Lettering{.brickWidth = 12,
                     .brickHeight = 11,
                     .fill = {{0, hex(0xfffbff)}, {0.4, hex(0xff9ad8)}, {1, hex(0xc03aa0)}},
                     .rampSteps = 40,
                     .light = hex(0xffffff),
                     .dark = hex(0x7a1a6a),
                     .outline = hex(0x3a0a3a),
                     .shadow = hex(0x6a3a8a),
                     .shadowDx = 4,
                     .shadowDy = 5};
}

Lettering dancersLettering() {
    return Lettering{.brickWidth = 5,
                     .brickHeight = 6,
                     .fill = {{0, hex(0xfffbe0)}, {0.4, hex(0xffe03a)}, {1, hex(0xff5a1a)}},
                     .rampSteps = 14,
                     .light = hex(0xffffff),
                     .dark = hex(0xa02a10),
                     .outline = hex(0x4a0a1a),
                     .shadow = hex(0xc05a2a),
                     .shadowDx = 3,
                     .shadowDy = 3};
}

}  // namespace

// The hills come after the rainbow, clouds and sun and so cover whatever reaches down to them;
// balloons, sparkles and butterflies go in front.
void drawInterlude(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, hex(0x2a9aff)}, {0.55, hex(0x8ad8ff)}, {1, hex(0xeafcff)}});
    drawRainbow(canvas, 180, 210, 170, 13);
    drawCloud(cr, 250, 78, 90, hex(0xffffff), 1.0);
    drawCloud(cr, 150, 40, 60, hex(0xffffff), 1.0);
    drawSun(canvas, 62, 54, 30);
    drawHill(cr, W, H, 200, 212, 192, hex(0x8ae04a), hex(0x2a9a3a));
    drawHill(cr, W, H, 224, 210, 226, hex(0x5ac83a), hex(0x1a7a2a));
    // The flowers and the later sparkles draw from this one stream, so changing the flower loop
    // also rearranges the sparkles.
    Rng rng{4242u};
    for (int i = 0; i < 16; ++i) {
        double x = uniform(rng, 6, W - 6), y = uniform(rng, 218, 236);
        drawFlower(cr, x, y, uniform(rng, 3.5, 6), kInterludePetals[i % 5], hex(0xffc02a), 6);
    }
    // Needs as many entries as the loop below counts, paired by index with kBalloons.
    const double spots[][2] = {{130, 120}, {160, 100}, {190, 128}, {218, 108}, {246, 132}, {104, 140}};
    for (int i = 0; i < 6; ++i) drawBalloon(cr, spots[i][0], spots[i][1], 14, kBalloons[i], 42);
    for (int i = 0; i < 22; ++i)
        drawSparkle(cr, uniform(rng, 0, W), uniform(rng, 0, 180), uniform(rng, 2, 4.5), hex(0xffffff),
                    uniform(rng, 0.6, 1.0));
    drawButterfly(cr, 286, 170, 22, hex(0xff7a2a), 0.3);
    drawButterfly(cr, 36, 176, 18, hex(0x5a8aff), -0.25);
}

void drawSmallWord(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, hex(0xff8ac8)}, {0.5, hex(0xd8b0ff)}, {1, hex(0x98d8ff)}});
    glow(cr, 160, 104, 170, kSmallWordGlow, 0.6);
    Rng rng{777u};
    for (int i = 0; i < 90; ++i) {
        double x = uniform(rng, 6, W - 6), y = uniform(rng, 6, 190);
        // Keeps the scatter off the word: the rectangle is centred on (160, 108), where the
        // lettering is drawn. Only the shape's centre is tested, so its edge may reach in. A
        // skipped turn still uses up i and two random draws.
        if (x > 30 && x < 290 && y > 60 && y < 156) continue;
        // Because 3 divides 6, the kind of shape fixes its colours: stars get entries 0 and 3,
        // hearts 1 and 4. Entries 2 and 5 fall to sparkles, which are painted white instead.
        Rgb c = kTints[i % 6];
        switch (i % 3) {
            case 0: drawStar(cr, x, y, uniform(rng, 4, 7), uniform(rng, -0.4, 0.4), c, scaled(c, 0.4), 1); break;
            case 1: drawHeart(cr, x, y, uniform(rng, 14, 22), c, scaled(c, 0.4), 1); break;
            default: drawSparkle(cr, x, y, uniform(rng, 3, 6), hex(0xffffff), 0.9); break;
        }
    }
    // Painted after the scatter, so the hill covers any shape that hangs below its crest.
    drawHill(cr, W, H, 206, 198, 210, hex(0x9ae86a), hex(0x3aa04a));
    // Flowers stand 12 apart from x = 6 to 306, give or take 3. Stepping by 5 modulo 6 walks the
    // tints backwards: 0, 5, 4, 3, 2, 1.
    for (int i = 0; i < 26; ++i)
        drawFlower(cr, 6 + i * 12 + uniform(rng, -3, 3), uniform(rng, 210, 234), uniform(rng, 3, 4.5),
                   kTints[(i * 5) % 6], hex(0xfff0a0), 5);
    drawButterfly(cr, 62, 186, 16, hex(0xffa02a), 0.25);
    drawButterfly(cr, 262, 182, 14, hex(0x5a9aff), -0.3);
    drawLettering(canvas, "SM\x8f", 160, 108, smallWordLettering());
}

void drawDancersTitle(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, hex(0xff7a3a)}, {0.4, hex(0xffb85a)}, {0.75, hex(0xfff0b0)}, {1, hex(0xfff8e0)}});
    glow(cr, 160, 150, 150, kDancersGlow, 0.7);
    drawHill(cr, W, H, 196, 176, 190, hex(0x9ae05a), hex(0x3a9a3a));
    Rng rng{3131u};
    for (int i = 0; i < 14; ++i)
        drawFlower(cr, uniform(rng, 6, W - 6), uniform(rng, 222, 236), uniform(rng, 3, 5), kDancersPetals[i % 4],
                   hex(0xffc02a), 5);
    // Places the dancers at x = 36, 98, 160, 222 and 284, with odd ones 4 units higher. Each
    // shadow is painted before its figure so that the feet cover it.
    for (int i = 0; i < kDancers; ++i) {
        double x = 36 + i * 62;
        double feet = 222 - (i % 2) * 4;
        ellipsePath(cr, x, feet + 2, 18, 4);
        setColour(cr, hex(0x1a5a1a), 0.3);
        cairo_fill(cr);
        // Even dancers take pose 0. For odd ones * and % bind before + and run left to right, so i
        // = 1 gives 1 and i = 3 gives 1 + 2 % 5 = 3; the row reads 0, 1, 0, 3, 0.
        drawKid(canvas, x, feet, 98, castMember(i), dancePose(i % 2 == 0 ? 0 : 1 + (i / 2) * 2 % 5));
    }
    drawLettering(canvas, "INDIANER", 160, 44, dancersLettering());
}

std::vector<Ramp> interludeRamps() {
    std::vector<Ramp> ramps = {
        {{hex(0x2a9aff), hex(0x8ad8ff), hex(0xeafcff)}, 64},                 // sky
        {{hex(0x0e4a1a), hex(0x1a7a2a), hex(0x5ac83a), hex(0xb8f07a)}, 20},  // hills
        {{hex(0x8aa0c0), hex(0xc8d8f0), hex(0xffffff)}, 8},                  // clouds
    };
    for (Ramp& r : sunAndRainbowRamps()) ramps.push_back(r);
    // These two arguments are the last colours given to drawHill in drawInterlude; changing a hill
    // there means changing its crest here.
    ramps.push_back(Ramp{{hillCrest(hex(0x2a9a3a)), hillCrest(hex(0x1a7a2a))}, 2});
    ramps.push_back(glowRamp(hex(0xfff2a0)));  // the sun's halo
    for (Ramp& r : tintRamps(kBalloons)) ramps.push_back(r);
    // Three of the flower colours, followed by the two butterfly colours.
    for (Ramp& r : tintRamps({hex(0xff5a8a), hex(0xff8a2a), hex(0xb07aff), hex(0x5a8aff), hex(0xff7a2a)}))
        ramps.push_back(r);
    return ramps;
}

std::vector<Ramp> smallWordRamps() {
    std::vector<Ramp> ramps = {
        {{hex(0xff8ac8), hex(0xd8b0ff), hex(0x98d8ff)}, 64},             // sky
        {{hillCrest(hex(0x3aa04a)), hex(0x3aa04a), hex(0x9ae86a)}, 28},  // meadow
    };
    for (Ramp& r : letteringRamps(smallWordLettering())) ramps.push_back(r);
    for (Ramp& r : tintRamps(kTints)) ramps.push_back(r);
    // The third colour is not a butterfly's: it is the second colour passed to drawFlower in
    // drawSmallWord.
    for (Ramp& r : tintRamps({hex(0xffa02a), hex(0x5a9aff), hex(0xfff0a0)})) ramps.push_back(r);  // butterflies
    ramps.push_back(glowRamp(kSmallWordGlow));
    return ramps;
}

std::vector<Ramp> dancersTitleRamps() {
    std::vector<Ramp> ramps = {
        {{hex(0xff7a3a), hex(0xffb85a), hex(0xfff0b0), hex(0xfff8e0)}, 48},  // sky
        {{hillCrest(hex(0x3a9a3a)), hex(0x3a9a3a), hex(0x9ae05a)}, 16},      // meadow
    };
    for (Ramp& r : letteringRamps(dancersLettering())) ramps.push_back(r);
    ramps.push_back(glowRamp(kDancersGlow));
    // Uses the same castMember(i) as the drawing loop, so each figure on the picture has its ramps
    // here.
    for (int i = 0; i < kDancers; ++i)
        for (Ramp& r : kidRamps(castMember(i))) ramps.push_back(r);
    for (Ramp& r : tintRamps(kDancersPetals)) ramps.push_back(r);
    return ramps;
}

}  // namespace assets
