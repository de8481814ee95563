// SPDX-License-Identifier: MIT
// The teddy bear "nalle.sci": a waving bear with a bow tie sitting on a rug in a cosy room.
#include <cmath>

#include "art_pixel_shape.h"
#include "art_shapes.h"
#include "art_text.h"
#include "pictures.h"

namespace assets {

namespace {

// Paints the scene from back to front, so that each shape covers what lies under it: the room, the
// rug, the toys, the bear from its body to its bow tie, and the sparkles last. Fur, patches, rug
// and blocks are filled through PixelShading values, which teddyBearRamps reads too, so a new tone
// there reaches both drawing and palette. The gradients of wall and floor are written out in both
// functions and have to be changed together.
const Rgb kInk = hex(0x3a1e10);
const Rgb kWallGlow = hex(0xfff8e0);

// The fur and the light patches in hand-picked shades, shaded in bands from the top left.
const PixelShading kFur{{hex(0x7a4420), hex(0x9c5c2c), hex(0xbc7838), hex(0xd4924c), hex(0xe8b06c)},
                        true,
                        kInk,
                        hex(0x5c3418)};
const PixelShading kBow{{hex(0xc01a2a), hex(0xe0303a), hex(0xff5a4a)}, true, hex(0x5a0a10), hex(0x8a1a20)};
const PixelShading kRug{{hex(0xb02a5a), hex(0xe04a7a), hex(0xff8aa8)}, false, {}, {}};
// kPaw below copies these tones, and objects of one file are initialised from top to bottom, so
// this one has to stay above it.
const PixelShading kLight{{hex(0xe0b482), hex(0xf0cc9c), hex(0xfae2bc), hex(0xfff2dc)}, false, {}, {}};

const PixelShading kNose{{hex(0x2a1410), hex(0x4a3020), hex(0x7a5a4a)}, true, hex(0x140a08), hex(0x140a08)};
// The beach ball's red, yellow, blue and white segments, its rim and the rim's lit side.
const Rgb kBall[] = {hex(0xff3a3a), hex(0xffd02a), hex(0x2a8aff), hex(0xffffff), hex(0x3a2a4a), hex(0x7a6a8a)};
// A paw held out on its own has an outline of its own.
const PixelShading kPaw{kLight.tones, true, kInk, kFur.outlineLit};

void furFill(Canvas& canvas) { fillPixelShape(canvas.cr, kFur); }
void lightFill(Canvas& canvas) { fillPixelShape(canvas.cr, kLight); }

// The path is not part of the state that cairo_restore brings back, so the turned ellipse remains
// for the caller to fill while translation and rotation are undone.
void rotatedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    ellipsePath(cr, 0, 0, rx, ry);
    cairo_restore(cr);
}

void footPad(Canvas& canvas, double cx, double cy) {
    cairo_t* cr = canvas.cr;
    ellipsePath(cr, cx, cy + 3, 13, 11);
    lightFill(canvas);
    for (int i = -1; i <= 1; ++i) {
        // The outer toes sit 2 units lower than the middle one: for cy = 200 the centres are at y
        // 193, 191 and 193.
        cairo_arc(cr, cx + i * 7, cy - 9 + std::abs(i) * 2, 3.6, 0, 2 * M_PI);
        lightFill(canvas);
    }
}

// A toy block's face, its edge and its letter.
PixelShading blockShading(Rgb colour) {
    return PixelShading{{colour, mix(colour, hex(0xffffff), 0.3)},
                        true,
                        scaled(colour, 0.45),
                        mix(colour, hex(0xffffff), 0.5)};
}

Lettering blockLettering(Rgb colour) {
    // Fields not named here keep their defaults, so the letter has no shadow. Its outline is the
    // same shade as the block's own outline.
    return Lettering{.brickWidth = 2,
                     .brickHeight = 2,
                     .fill = {{0, hex(0xffffff)}, {1, hex(0xfff0d0)}},
                     .rampSteps = 2,
                     .light = hex(0xffffff),
                     .dark = hex(0xe8d8b8),
                     .outline = scaled(colour, 0.45)};
}

const Rgb kBlocks[] = {hex(0x3a8ae0), hex(0xffb020), hex(0x4ac04a)};

void toyBlock(Canvas& canvas, double x, double y, double s, Rgb colour, const char* letter) {
    cairo_rectangle(canvas.cr, x, y, s, s);
    fillPixelShape(canvas.cr, blockShading(colour));
    drawLettering(canvas, letter, x + s / 2, y + s / 2, blockLettering(colour));
}

}  // namespace

void drawTeddyBear(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh, floorY = 178;
    // Wall with polka dots, and a wooden floor.
    cairo_rectangle(cr, 0, 0, W, floorY);
    fillWith(cr, linearGradient(0, 0, 0, floorY, {{0, hex(0x4a8ae0)}, {1, hex(0xd8f2ff)}}));
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 12; ++col) {
            // Odd rows are shifted by 14, half the column spacing of 28, so their dots fall
            // between those of the row above.
            double x = col * 28 + (row % 2) * 14 + 7, y = row * 24 + 10;
            // Drops dots that would touch the floor: row 7 has y = 178, past the limit of 172, so
            // row 6 at y = 154 is the last one drawn.
            if (y > floorY - 6) continue;
            cairo_arc(cr, x, y, 3.2, 0, 2 * M_PI);
            setColour(cr, hex(0xffffff), 0.45);
            cairo_fill(cr);
        }
    glow(cr, 160, 100, 150, kWallGlow, 0.55);
    cairo_rectangle(cr, 0, floorY, W, H - floorY);
    fillWith(cr, linearGradient(0, floorY, 0, H, {{0, hex(0xe0a464)}, {1, hex(0x6a3a18)}}));
    for (int i = 1; i < 5; ++i) {
        // The square spreads the board lines towards the viewer: they lie 3.2, 12.8, 28.8 and 51.2
        // units below the wall.
        double y = floorY + i * i * 3.2;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, W, y);
        setColour(cr, hex(0x7a4420), 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Covers the seam between wall and floor, from 3 units above it to 1 below.
    cairo_rectangle(cr, 0, floorY - 3, W, 4);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    // The rug.
    ellipsePath(cr, 160, 214, 128, 22);
    fillPixelShape(cr, kRug);
    ellipsePath(cr, 160, 214, 110, 16);
    setColour(cr, hex(0xffd0e0), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Toys.
    toyBlock(canvas, 262, 190, 24, kBlocks[0], "A");
    toyBlock(canvas, 282, 206, 22, kBlocks[1], "B");
    toyBlock(canvas, 270, 168, 20, kBlocks[2], "C");
    // A beach ball in six segments.
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 44, 204);
        // With the centre as current point, the arc is joined to it by a straight line, which
        // makes a wedge. The added 0.4 turns the whole ball a little.
        cairo_arc(cr, 44, 204, 18, i * M_PI / 3 + 0.4, (i + 1) * M_PI / 3 + 0.4);
        cairo_close_path(cr);
        // Odd segments take entry 3, white; segments 0, 2 and 4 take entries 0, 1 and 2, so the
        // colours alternate with white.
        setColour(cr, kBall[i % 2 ? 3 : i / 2]);
        cairo_fill(cr);
    }
    // Its rim in whole pixels, lit at the top left, and a glint.
    cairo_arc(cr, 44, 204, 18, 0, 2 * M_PI);
    fillPixelShape(cr, PixelShading{{}, true, kBall[4], kBall[5]});
    // Two times kPixelAspect logical units are two pixel rows, so the glint is 3 by 2 pixels.
    cairo_rectangle(cr, 36, 194, 3, 2 * kPixelAspect);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);

    // The bear: shadow, legs, body, arms, head.
    ellipsePath(cr, 160, 218, 84, 12);
    setColour(cr, hex(0x5a1a3a), 0.35);
    cairo_fill(cr);
    ellipsePath(cr, 160, 150, 56, 62);
    furFill(canvas);
    ellipsePath(cr, 160, 160, 34, 40);
    lightFill(canvas);
    drawHeart(cr, 160, 160, 20, hex(0xff5a7a), hex(0xa02a4a), 1.4);
    // Sitting legs, soles to us.
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 for the left and 1 for the right. It mirrors both the offset and the angle,
        // and the soles at 52 sit further out than the legs at 44.
        rotatedEllipse(cr, 160 + side * 44, 196, 28, 22, side * -0.2);
        furFill(canvas);
        footPad(canvas, 160 + side * 52, 200);
    }
    // The left arm rests, the right one waves.
    rotatedEllipse(cr, 110, 156, 16, 32, 0.5);
    furFill(canvas);
    ellipsePath(cr, 100, 174, 9, 8);
    fillPixelShape(cr, kPaw);
    rotatedEllipse(cr, 214, 110, 15, 32, 2.5);
    furFill(canvas);
    ellipsePath(cr, 226, 88, 9, 9);
    fillPixelShape(cr, kPaw);
    // Wave marks.
    for (int i = 0; i < 2; ++i) {
        // Cairo's y axis points down, so these negative angles put the arcs above and to the right
        // of the paw, at radii 18 and 25.
        cairo_arc(cr, 226, 88, 18 + i * 7, -1.3, -0.3);
        setColour(cr, hex(0xffffff), 0.9);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    // Head.
    const double hx = 160, hy = 74;
    // The ears come before the head, which then hides their inner edges.
    for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, hx + side * 36, hy - 34, 17, 0, 2 * M_PI);
        furFill(canvas);
        cairo_arc(cr, hx + side * 36, hy - 33, 9.5, 0, 2 * M_PI);
        lightFill(canvas);
    }
    ellipsePath(cr, hx, hy, 48, 44);
    furFill(canvas);
    ellipsePath(cr, hx, hy + 16, 22, 16);
    lightFill(canvas);
    ellipsePath(cr, hx, hy + 9, 8.5, 6);
    fillPixelShape(cr, kNose);
    ellipsePath(cr, hx - 2.5, hy + 7, 2.5, 1.6);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_move_to(cr, hx, hy + 15);
    cairo_line_to(cr, hx, hy + 20);
    cairo_move_to(cr, hx - 9, hy + 19);
    // Both halves of the smile end or begin at (hx, hy + 20), the foot of the line below the nose,
    // and a single stroke draws all three.
    cairo_curve_to(cr, hx - 6, hy + 26, hx - 1, hy + 25, hx, hy + 20);
    cairo_curve_to(cr, hx + 1, hy + 25, hx + 6, hy + 26, hx + 9, hy + 19);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, hx + side * 18, hy - 6, 5.5, 7);
        setColour(cr, kNose.outline);
        cairo_fill(cr);
        // The glint is shifted left in both eyes, not mirrored by side, so the light comes from
        // one direction.
        cairo_arc(cr, hx + side * 18 - 1.8, hy - 8.5, 2.2, 0, 2 * M_PI);
        setColour(cr, hex(0xffffff));
        cairo_fill(cr);
        ellipsePath(cr, hx + side * 31, hy + 14, 7, 4.5);
        setColour(cr, hex(0xff6a6a), 0.45);
        cairo_fill(cr);
        cairo_move_to(cr, hx + side * 13, hy - 19);
        cairo_curve_to(cr, hx + side * 16, hy - 22, hx + side * 21, hy - 22, hx + side * 24, hy - 19);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Bow tie.
    const double by = hy + 48;
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, hx, by);
        cairo_line_to(cr, hx + side * 22, by - 11);
        cairo_curve_to(cr, hx + side * 26, by - 4, hx + side * 26, by + 4, hx + side * 22, by + 11);
        cairo_close_path(cr);
        fillPixelShape(cr, kBow);
        for (int k = 0; k < 2; ++k) {
            cairo_arc(cr, hx + side * (9 + k * 7), by + (k ? 4 : -3), 1.8, 0, 2 * M_PI);
            setColour(cr, hex(0xffffff));
            cairo_fill(cr);
        }
    }
    // The knot goes on after the two wings, whose points meet under it at (hx, by).
    ellipsePath(cr, hx, by, 6, 7);
    fillPixelShape(cr, kBow);
    Rng rng{515u};
    for (int i = 0; i < 10; ++i)
        drawSparkle(cr, uniform(rng, 10, 310), uniform(rng, 8, 150), uniform(rng, 2.5, 5), hex(0xffffff), 0.9);
}

// Without the glow's ramp these ask for 175 shades: 116 in the first four, 29 for the bear, bow,
// rug and ball, and 30 for the blocks. They share the picture's entries 0 to 255 with the common
// ramps, so a longer ramp here takes room from the others.
std::vector<Ramp> teddyBearRamps() {
    std::vector<Ramp> ramps = {
        {{hex(0x4a8ae0), hex(0xd8f2ff)}, 48},                                                              // wall
        {{hex(0x3a1e10), hex(0x7a4420), hex(0xc07a3a), hex(0xe0a05a), hex(0xf2d2a0), hex(0xfff0d8)}, 26},  // fur
        {{hex(0x6a3a18), hex(0xe0a464)}, 28},                                                              // floor
        {{hex(0x5a1a3a), hex(0xb02a5a), hex(0xe04a7a), hex(0xff8aa8), hex(0xffd0e0)}, 14},                 // rug
    };
    ramps.push_back(glowRamp(kWallGlow));
    // One step for each tone keeps the hand-picked shades themselves, with none mixed in between.
    ramps.push_back(Ramp{kFur.tones, int(kFur.tones.size())});
    ramps.push_back(Ramp{kLight.tones, int(kLight.tones.size())});
    // kPaw is built from the light tones and these two outline colours, so it needs no ramp of its
    // own.
    ramps.push_back(Ramp{{kInk, kFur.outlineLit}, 2});
    for (const PixelShading& p : {kBow, kRug}) ramps.push_back(Ramp{p.tones, int(p.tones.size())});
    ramps.push_back(Ramp{{kBow.outline, kBow.outlineLit}, 2});
    ramps.push_back(Ramp{std::vector<Rgb>(std::begin(kBall), std::end(kBall)), 6});
    // The nose has the same colour for outline and outlineLit, so one entry serves both. The eyes
    // use it too.
    ramps.push_back(Ramp{{kNose.outline, kNose.tones[0], kNose.tones[1], kNose.tones[2]}, 4});
    for (Rgb c : kBlocks) {
        const PixelShading b = blockShading(c);
        // Each block takes 10 entries: these 4, then 2 face shades and 4 inks for its letter.
        ramps.push_back(Ramp{{b.outline, b.tones[0], b.tones[1], b.outlineLit}, 4});
        for (Ramp& r : letteringRamps(blockLettering(c))) ramps.push_back(r);
    }
    return ramps;
}

}  // namespace assets
