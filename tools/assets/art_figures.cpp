// SPDX-License-Identifier: MIT
// Cartoon kids: round heads, big smiles, colourful clothes, arms up, drawn as thick strokes.
#include "art_figures.h"

#include <cmath>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgb kInk = hex(0x24142a);

struct Point {
    double x, y;
};

// A limb as a stroked two-segment line, first in ink then in its colour, with a round end.
void limb(cairo_t* cr, Point a, Point b, Point c, double width, Rgb colour, double ink) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_line_to(cr, c.x, c.y);
        setColour(cr, pass == 0 ? kInk : colour);
        cairo_set_line_width(cr, pass == 0 ? width + 2 * ink : width);
        cairo_stroke(cr);
    }
}

void disc(cairo_t* cr, double x, double y, double r, Rgb colour, double ink) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    setColour(cr, colour);
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, ink);
    cairo_stroke(cr);
}

void shaded(cairo_t* cr, Rgb colour, double x, double y, double r, double ink) {
    cairo_pattern_t* p = radialGradient(x - r * 0.35, y - r * 0.4, r * 1.5,
                                        {{0, scaled(colour, 1.18)}, {0.6, colour}, {1, scaled(colour, 0.82)}});
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, ink);
    cairo_stroke(cr);
}

void hairBack(cairo_t* cr, const Kid& kid, double r, double ink) {
    switch (kid.hairStyle) {
        case 1:  // pigtails
            disc(cr, -r * 1.05, -r * 0.05, r * 0.42, kid.hair, ink);
            disc(cr, r * 1.05, -r * 0.05, r * 0.42, kid.hair, ink);
            break;
        case 2:  // curls all round
            for (int i = 0; i < 9; ++i) {
                double a = kPi * (0.9 + 1.2 * i / 8.0);
                disc(cr, r * 0.92 * std::cos(a), r * 0.92 * std::sin(a), r * 0.38, kid.hair, ink);
            }
            break;
        case 3:  // bun on top
            disc(cr, 0, -r * 1.05, r * 0.42, kid.hair, ink);
            break;
        default: break;
    }
}

void hairFront(cairo_t* cr, const Kid& kid, double r, double ink) {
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
    shaded(cr, kid.hair, 0, -r * 0.5, r, ink);
}

}  // namespace

void drawKid(cairo_t* cr, double x, double feetY, double height, const Kid& kid, const Pose& pose, double bold) {
    cairo_save(cr);
    cairo_translate(cr, x, feetY - pose.hop * height);
    cairo_scale(cr, height / 100.0, height / 100.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double ink = 2.6 * bold;
    const double hipY = -33, shoulderY = -54;

    // Legs first, behind the body. The leg length keeps the feet on the ground when standing.
    auto legAt = [&](int side, double angle, double knee) {
        Point hip{side * 6.0, hipY};
        double l1 = 17, l2 = 16;
        Point kneeP{hip.x + side * l1 * std::sin(angle), hip.y + l1 * std::cos(angle)};
        double a2 = angle - knee;  // knees bend forward and inward when lifted
        Point foot{kneeP.x + side * l2 * std::sin(a2) * 0.6, kneeP.y + l2 * std::cos(a2)};
        limb(cr, hip, kneeP, foot, 9.5, kid.skirt ? kid.skin : kid.trousers, ink);
        ellipsePath(cr, foot.x + side * 3.5, foot.y + 1, 7.2, 4.4);
        shaded(cr, kid.shoes, foot.x + side * 3.5, foot.y, 7, ink);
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
        limb(cr, shoulder, e, hand, 7.5, kid.skin, ink);
        // Short sleeve over the upper arm.
        Point sleeve{shoulder.x + side * 7 * std::sin(angle), shoulder.y + 7 * std::cos(angle)};
        limb(cr, shoulder, sleeve, sleeve, 10, kid.shirt, ink * 0.8);
        disc(cr, hand.x, hand.y, 5, kid.skin, ink * 0.8);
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
    cairo_path_t* body = cairo_copy_path(cr);
    shaded(cr, kid.shirt, 0, shoulderY + 10, 24, ink);
    if (kid.stripe) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, body);
        cairo_clip(cr);
        cairo_rectangle(cr, -30, shoulderY + 10, 60, 5);
        setColour(cr, mix(kid.shirt, hex(0xffffff), 0.6));
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, body);
        setColour(cr, kInk);
        cairo_set_line_width(cr, ink);
        cairo_stroke(cr);
    }
    cairo_path_destroy(body);

    // Head.
    cairo_translate(cr, 0, -73);
    const double r = 18;
    hairBack(cr, kid, r, ink);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    shaded(cr, kid.skin, 0, 0, r, ink);
    hairFront(cr, kid, r, ink);
    // Face: laughing eyes (closed arches, which read as happy even a few pixels big), rosy
    // cheeks, a big smile.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, side * 6.5, 3.5, 3.4, 1.1 * kPi, 1.9 * kPi);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        ellipsePath(cr, side * 11.5, 8, 3.4, 2.4);
        setColour(cr, hex(0xff6a7a), 0.55);
        cairo_fill(cr);
    }
    if (pose.openMouth) {
        cairo_move_to(cr, -6.5, 8);
        cairo_curve_to(cr, -4, 15.5, 4, 15.5, 6.5, 8);
        cairo_close_path(cr);
        setColour(cr, hex(0xa02a3a));
        cairo_fill_preserve(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, ink * 0.7);
        cairo_stroke(cr);
    } else {
        cairo_arc(cr, 0, 6, 6.5, 0.2 * kPi, 0.8 * kPi);
        setColour(cr, kInk);
        cairo_set_line_width(cr, ink * 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_restore(cr);
}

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
