// SPDX-License-Identifier: MIT
// Cartoon kids: round heads, big smiles, colourful clothes, arms up, drawn as pixel-shaded shapes.
#include "art_figures.h"

#include <cmath>

#include "art_pixel_shape.h"

namespace assets {

namespace {

// Draws a cartoon kid on a Cairo context and supplies ready-made looks and poses for it. drawKid
// sets up a frame 100 units high, with the feet near y = 0 and y growing downwards, and paints
// back to front: legs, arms, body, back hair, head, front hair, face. The helpers work in that
// frame and take its round caps and joins from the context. limb, disc and shaded each end in a
// stroke, which empties the path, so the next shape can start with a bare arc.
constexpr double kPi = 3.14159265358979323846;
const Rgb kInk = hex(0x24142a);

struct Point {
    double x, y;
};

// The three shades each colour of a kid is drawn in, shade to light.
std::vector<Rgb> tonesOf(Rgb colour) { return {scaled(colour, 0.78), colour, mix(colour, hex(0xffffff), 0.3)}; }

void shaded(Canvas& canvas, Rgb colour) { fillPixelShape(canvas.cr, PixelShading{tonesOf(colour), true, kInk, kInk}); }

// A round-ended stroke from a to b as a closed sub-path (the same turning way for every one, so
// several together fill as one shape).
void capsulePath(cairo_t* cr, Point a, Point b, double width) {
    const double angle = std::atan2(b.y - a.y, b.x - a.x), r = width / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x, b.y, r, angle - kPi / 2, angle + kPi / 2);
    cairo_arc(cr, a.x, a.y, r, angle + kPi / 2, angle + 3 * kPi / 2);
    cairo_close_path(cr);
}

// A limb of two segments, outlined and shaded as one shape.
void limb(Canvas& canvas, Point a, Point b, Point c, double width, Rgb colour) {
    capsulePath(canvas.cr, a, b, width);
    capsulePath(canvas.cr, b, c, width);
    shaded(canvas, colour);
}

void disc(Canvas& canvas, double x, double y, double r, Rgb colour) {
    cairo_new_path(canvas.cr);
    cairo_arc(canvas.cr, x, y, r, 0, 2 * kPi);
    shaded(canvas, colour);
}

void hairBack(Canvas& canvas, const Kid& kid, double r) {
    switch (kid.hairStyle) {
        case 1:  // pigtails
            disc(canvas, -r * 1.05, -r * 0.05, r * 0.42, kid.hair);
            disc(canvas, r * 1.05, -r * 0.05, r * 0.42, kid.hair);
            break;
        case 2:  // curls all round
            for (int i = 0; i < 9; ++i) {
                double a = kPi * (0.9 + 1.2 * i / 8.0);
                disc(canvas, r * 0.92 * std::cos(a), r * 0.92 * std::sin(a), r * 0.38, kid.hair);
            }
            break;
        case 3:  // bun on top
            disc(canvas, 0, -r * 1.05, r * 0.42, kid.hair);
            break;
        default: break;
    }
}

void hairFront(Canvas& canvas, const Kid& kid, double r) {
    cairo_t* cr = canvas.cr;
    cairo_new_path(cr);
    if (kid.hairStyle == 4) {  // a bob down to the cheeks
        cairo_move_to(cr, -r * 1.12, r * 0.55);
        cairo_curve_to(cr, -r * 1.3, -r * 1.2, r * 1.3, -r * 1.2, r * 1.12, r * 0.55);
        cairo_line_to(cr, r * 0.82, r * 0.55);
        cairo_curve_to(cr, r * 0.85, -r * 0.2, r * 0.5, -r * 0.45, 0, -r * 0.45);
        cairo_curve_to(cr, -r * 0.5, -r * 0.45, -r * 0.85, -r * 0.2, -r * 0.82, r * 0.55);
        cairo_close_path(cr);
    } else {
        // A cap of hair over the top of the head with a fringe.
        cairo_arc(cr, 0, 0, r * 1.04, kPi * 1.0, kPi * 2.0);
        cairo_curve_to(cr, r * 0.9, -r * 0.35, r * 0.4, -r * 0.62, r * 0.05, -r * 0.5);
        cairo_curve_to(cr, -r * 0.3, -r * 0.62, -r * 0.8, -r * 0.45, -r * 1.04, 0);
        cairo_close_path(cr);
    }
    shaded(canvas, kid.hair);
}

const Rgb kMouth = hex(0xa02a3a);
const Rgb kCheek = hex(0xff6a7a);

}  // namespace

std::vector<Ramp> kidRamps(const Kid& kid) {
    std::vector<Ramp> out;
    for (Rgb c : {kid.skin, kid.hair, kid.shirt, kid.trousers, kid.shoes}) out.push_back(Ramp{tonesOf(c), 3});
    out.push_back(Ramp{{kInk, kMouth, kCheek, mix(kid.shirt, hex(0xffffff), 0.6)}, 4});
    return out;
}

void drawKid(Canvas& canvas, double x, double feetY, double height, const Kid& kid, const Pose& pose, double bold) {
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    cairo_translate(cr, x, feetY - pose.hop * height);
    cairo_scale(cr, height / 100.0, height / 100.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is one pixel whatever the size; limbs are drawn as wide as the ink used to
    // make them, so a small kid keeps its build.
    const double ink = 2.6 * bold;
    const double hipY = -33, shoulderY = -54;

    // Legs first, behind the body. The leg length keeps the feet on the ground when standing.
    auto legAt = [&](int side, double angle, double knee) {
        Point hip{side * 6.0, hipY};
        double l1 = 17, l2 = 16;
        Point kneeP{hip.x + side * l1 * std::sin(angle), hip.y + l1 * std::cos(angle)};
        double a2 = angle - knee;  // knees bend forward and inward when lifted
        Point foot{kneeP.x + side * l2 * std::sin(a2) * 0.6, kneeP.y + l2 * std::cos(a2)};
        limb(canvas, hip, kneeP, foot, 9.5 + ink, kid.skirt ? kid.skin : kid.trousers);
        ellipsePath(cr, foot.x + side * 3.5, foot.y + 1, 7.2 + ink / 2, 4.4 + ink / 2);
        shaded(canvas, kid.shoes);
    };
    legAt(-1, pose.legLeft, pose.kneeLeft);
    legAt(1, pose.legRight, pose.kneeRight);

    cairo_save(cr);
    cairo_translate(cr, 0, hipY);
    cairo_rotate(cr, pose.lean);
    cairo_translate(cr, 0, -hipY);

    // Arms, behind the body at the shoulder.
    auto armAt = [&](int side, double angle, double elbow) {
        Point shoulder{side * 10.0, shoulderY + 3};
        double l1 = 16, l2 = 15;
        Point e{shoulder.x + side * l1 * std::sin(angle), shoulder.y + l1 * std::cos(angle)};
        double a2 = angle + elbow;
        Point hand{e.x + side * l2 * std::sin(a2), e.y + l2 * std::cos(a2)};
        limb(canvas, shoulder, e, hand, 7.5 + ink, kid.skin);
        // Short sleeve over the upper arm.
        Point sleeve{shoulder.x + side * 7 * std::sin(angle), shoulder.y + 7 * std::cos(angle)};
        limb(canvas, shoulder, sleeve, sleeve, 10 + ink, kid.shirt);
        disc(canvas, hand.x, hand.y, 5 + ink / 2, kid.skin);
    };
    armAt(-1, pose.armLeft, pose.elbowLeft);
    armAt(1, pose.armRight, pose.elbowRight);

    // Body: a rounded shirt, or a dress that flares when there is a skirt.
    cairo_new_path(cr);
    double hem = kid.skirt ? hipY + 9 : hipY + 3;
    double flare = kid.skirt ? 19 : 13;
    cairo_move_to(cr, -11, shoulderY);
    cairo_curve_to(cr, -4, shoulderY - 3, 4, shoulderY - 3, 11, shoulderY);
    cairo_curve_to(cr, 14, shoulderY + 8, flare - 2, hem - 6, flare, hem);
    cairo_curve_to(cr, 6, hem + 3, -6, hem + 3, -flare, hem);
    cairo_curve_to(cr, -flare + 2, hem - 6, -14, shoulderY + 8, -11, shoulderY);
    cairo_close_path(cr);
    PixelMask body = maskOfPath(canvas.cr);
    cleanEdges(body);
    paintShaded(canvas.cr, body, PixelShading{tonesOf(kid.shirt), true, kInk, kInk});
    if (kid.stripe) {
        cairo_rectangle(cr, -30, shoulderY + 10, 60, 5);
        paintInside(canvas.cr, body, maskOfPath(canvas.cr), mix(kid.shirt, hex(0xffffff), 0.6));
    }

    // Head.
    cairo_translate(cr, 0, -73);
    const double r = 18;
    hairBack(canvas, kid, r);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    shaded(canvas, kid.skin);
    hairFront(canvas, kid, r);
    // Face: laughing eyes (closed arches, which read as happy even a few pixels big), rosy
    // cheeks, a big smile.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, side * 6.5, 3.5, 3.4, 1.1 * kPi, 1.9 * kPi);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        ellipsePath(cr, side * 11.5, 8, 3.4, 2.4);
        setColour(cr, kCheek, 0.55);
        cairo_fill(cr);
    }
    if (pose.openMouth) {
        cairo_move_to(cr, -6.5, 8);
        cairo_curve_to(cr, -4, 15.5, 4, 15.5, 6.5, 8);
        cairo_close_path(cr);
        fillPixelShape(canvas.cr, PixelShading{{kMouth}, true, kInk, kInk});
    } else {
        cairo_arc(cr, 0, 6, 6.5, 0.2 * kPi, 0.8 * kPi);
        setColour(cr, kInk);
        cairo_set_line_width(cr, ink * 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_restore(cr);
}

// Each row follows the field order of Kid: skin, hair, shirt, trousers, shoes, style, skirt,
// stripe.
Kid castMember(int index) {
    static const Kid cast[8] = {
        {hex(0xf6c49a), hex(0x6a3a1a), hex(0xff4a3a), hex(0x2a5ad0), hex(0xffd02a), 0, false, true},
        {hex(0x8a5a3a), hex(0x201418), hex(0xffc82a), hex(0x30a050), hex(0xff5a8a), 1, true, true},
        {hex(0xffdcc0), hex(0xffb83a), hex(0x3ab0ff), hex(0xff7a2a), hex(0x5a2a8a), 4, false, true},
        {hex(0xc8865a), hex(0x2a1a10), hex(0xa05ae0), hex(0xffd84a), hex(0x2ad0a0), 2, false, true},
        {hex(0xf0b888), hex(0xa02a1a), hex(0x2ad08a), hex(0xe03a6a), hex(0x2a6ae0), 3, true, true},
        {hex(0x6a4028), hex(0x140c10), hex(0xff8a1a), hex(0x3a3aa0), hex(0xffffff), 0, false, true},
        {hex(0xffe0c8), hex(0x5a3a2a), hex(0xff6ab0), hex(0x40c0d0), hex(0xff4a3a), 1, true, false},
        {hex(0xd8a070), hex(0x3a2418), hex(0x4ad04a), hex(0xffa02a), hex(0xe02a4a), 4, false, true},
    };
    // The remainder of a negative number is negative in C++, so 8 is added before the second
    // modulo: -1 becomes 7.
    return cast[((index % 8) + 8) % 8];
}

Pose dancePose(int index) {
    Pose p;
    switch (((index % 6) + 6) % 6) {
        case 0:  // left arm straight up, right arm out with the hand up, left knee high
            p.armLeft = 2.8;
            p.elbowLeft = 0.05;
            p.armRight = 1.45;
            p.elbowRight = 1.25;
            p.legLeft = 0.95;
            p.kneeLeft = 1.9;
            p.legRight = 0.06;
            p.lean = -0.12;
            p.hop = 0.04;
            break;
        case 1:  // the mirror step
            p.armRight = 2.8;
            p.elbowRight = 0.05;
            p.armLeft = 1.45;
            p.elbowLeft = 1.25;
            p.legRight = 0.95;
            p.kneeRight = 1.9;
            p.legLeft = 0.06;
            p.lean = 0.12;
            p.hop = 0.04;
            break;
        case 2:  // star jump
            p.armLeft = 2.3;
            p.elbowLeft = 0.0;
            p.armRight = 2.3;
            p.elbowRight = 0.0;
            p.legLeft = 0.4;
            p.legRight = 0.4;
            p.hop = 0.08;
            break;
        case 3:  // both arms straight up, on tiptoe
            p.armLeft = 2.45;
            p.elbowLeft = -0.15;
            p.armRight = 2.45;
            p.elbowRight = -0.15;
            p.legLeft = 0.1;
            p.legRight = 0.1;
            p.hop = 0.02;
            break;
        case 4:  // waving, one knee out
            p.armLeft = 2.4;
            p.elbowLeft = 0.6;
            p.armRight = 0.5;
            p.elbowRight = 1.6;
            p.legLeft = 0.1;
            p.legRight = 0.6;
            p.kneeRight = 1.1;
            p.lean = 0.05;
            p.openMouth = false;
            break;
        default:  // arms up in a V, a little jump
            p.armLeft = 2.55;
            p.elbowLeft = 0.25;
            p.armRight = 2.55;
            p.elbowRight = 0.25;
            p.legLeft = 0.22;
            p.kneeLeft = 0.5;
            p.legRight = 0.22;
            p.kneeRight = 0.5;
            p.hop = 0.06;
            break;
    }
    return p;
}

}  // namespace assets
