// SPDX-License-Identifier: MIT
// Stars, bubbles, fish, balloons, clouds, sparkles and hand-pixelled hearts.
#include "art_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "art_pixel_shape.h"

namespace assets {

namespace {
// Draws the small ornaments of the pictures on the caller's cairo context. Larger shapes are laid
// as paths and given to fillPixelShape with tones mixed from the caller's colour, while small
// details are plain cairo fills and strokes. Hearts and small sparkles are stamped from character
// grids by drawBitmap. Parts are painted from back to front, as later ones cover the joins of
// earlier ones, and each paint step uses up its path before the next is laid.
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void starPath(cairo_t* cr, double cx, double cy, double r, double angle) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // The ten corners are 36 degrees apart, and the quarter turn back puts the first tip
        // straight up at angle 0. With r 10 the tips lie 10 from the centre and the notches
        // between them 4.5.
        double a = angle - kPi / 2 + i * kPi / 5;
        double rr = (i % 2 == 0) ? r : r * 0.45;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double r, double angle, Rgb fill, Rgb outline, double line) {
    // starPath adds to the current path, so one left over on the context would be filled along
    // with the star. The line width only switches the outline on; its size has no effect.
    starPath(cr, cx, cy, r, angle);
    // Its points stay, however small the star.
    fillPixelShape(cr, PixelShading{{fill, mix(fill, hex(0xffffff), 0.35)}, line > 0, outline, outline, true});
}

void drawBubble(cairo_t* cr, double cx, double cy, double r, double alpha) {
    // The water shows through: a thin screen of light inside, a rim of whole pixels, a glint.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColour(cr, hex(0xbff4ff), 0.18 * alpha);
    cairo_fill(cr);
    // The fill used up the circle, so it is laid again for the rim. With no tones paintShaded
    // leaves the inside alone, and the screen of light stays visible.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillPixelShape(cr, PixelShading{{}, true, hex(0x9ae8f8), hex(0xe8fdff), true});
    double gx = cx - r * 0.4, gy = cy - r * 0.45;
    // PixelPainter works in surface pixels, so the glint's place must go through the matrix first.
    cairo_user_to_device(cr, &gx, &gy);
    PixelPainter(cairo_get_target(cr)).set(int(std::floor(gx)), int(std::floor(gy)), hex(0xffffff));
}

void drawFish(cairo_t* cr, double cx, double cy, double len, Rgb body, Rgb fin, int facing) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The fish is designed 100 units long, and facing is 1 or -1, the latter mirroring it. The
    // shading is worked out on the finished mask, so the light still falls from the top left on a
    // mirrored fish.
    cairo_scale(cr, facing * len / 100.0, len / 100.0);
    Rgb dark = scaled(body, 0.4);
    // Tail.
    cairo_move_to(cr, -38, 0);
    cairo_curve_to(cr, -55, -8, -68, -28, -72, -30);
    cairo_curve_to(cr, -66, -10, -66, 10, -72, 30);
    cairo_curve_to(cr, -68, 28, -55, 8, -38, 0);
    const PixelShading fins{{scaled(fin, 0.78), fin}, true, dark, dark};
    fillPixelShape(cr, fins);
    // Top fin.
    cairo_move_to(cr, -20, -26);
    cairo_curve_to(cr, -12, -48, 12, -46, 18, -28);
    cairo_close_path(cr);
    fillPixelShape(cr, fins);
    // Body.
    ellipsePath(cr, 0, 0, 45, 32);
    fillPixelShape(cr, PixelShading{{scaled(body, 0.55), scaled(body, 0.78), body, mix(body, hex(0xffffff), 0.35)},
                                    true,
                                    dark,
                                    scaled(body, 0.55)});
    // Stripe.
    cairo_move_to(cr, -8, -30);
    cairo_curve_to(cr, -16, -10, -16, 10, -8, 30);
    setColour(cr, fin, 0.8);
    // Line widths are in the fish's own units too: at len 50 this stripe is 3.5 of the caller's
    // units wide.
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // Eye and smile.
    cairo_arc(cr, 22, -8, 9, 0, 2 * kPi);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_arc(cr, 24, -8, 5, 0, 2 * kPi);
    setColour(cr, hex(0x101020));
    cairo_fill(cr);
    cairo_arc(cr, 22.5, -10, 1.8, 0, 2 * kPi);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    // With y pointing down, the arc from 36 to 135 degrees is the lower part of the circle, so the
    // mouth curves up at its ends.
    cairo_arc(cr, 28, 6, 8, 0.2 * kPi, 0.75 * kPi);
    setColour(cr, dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawBalloon(cairo_t* cr, double cx, double cy, double r, Rgb colour, double stringLen) {
    // The balloon is 1.15 times as tall as wide, so this is its lowest point: with cy 50 and r 20
    // it is 73. The knot's tip starts 2 higher, at 71, and the balloon painted later hides it.
    double knotY = cy + r * 1.15;
    cairo_move_to(cr, cx, knotY);
    cairo_curve_to(cr, cx - r * 0.4, knotY + stringLen * 0.35, cx + r * 0.4, knotY + stringLen * 0.65, cx,
                   knotY + stringLen);
    strokePixels(cr, hex(0xf4f0e8));
    cairo_move_to(cr, cx, knotY - r * 0.1);
    cairo_line_to(cr, cx - r * 0.16, knotY + r * 0.12);
    cairo_line_to(cr, cx + r * 0.16, knotY + r * 0.12);
    cairo_close_path(cr);
    setColour(cr, scaled(colour, 0.7));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r, r * 1.15);
    fillPixelShape(cr,
                   PixelShading{{scaled(colour, 0.55), scaled(colour, 0.78), colour, mix(colour, hex(0xffffff), 0.35)},
                                true,
                                scaled(colour, 0.4),
                                scaled(colour, 0.55)});
    // The shine: a solid spot; a screened one this small would break into a hash of dots.
    ellipsePath(cr, cx - r * 0.4, cy - r * 0.45, r * 0.16, r * 0.28);
    setColour(cr, mix(colour, hex(0xffffff), 0.8));
    cairo_fill(cr);
}

void drawCloud(cairo_t* cr, double cx, double cy, double w, Rgb colour, double alpha) {
    // Each row is a circle's x and y offset and its radius, as parts of w. Together they reach
    // from 0.39 w above the centre to 0.3 w below, which the gradient further down spans.
    const double bumps[][3] = {{-0.32, 0.05, 0.2},
                               {-0.12, -0.12, 0.27},
                               {0.14, -0.08, 0.24},
                               {0.34, 0.06, 0.17},
                               {0.0, 0.08, 0.22}};
    // The circles overlap; the even-odd rule would leave holes there. maskOf copies this rule from
    // the context, and it stays set after the call.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    for (const auto& b : bumps) {
        // Without a new sub-path, cairo_arc would draw a line from the end of the previous circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + b[0] * w, cy + b[1] * w, b[2] * w, 0, 2 * kPi);
    }
    // A dark rim around the whole cloud, as the sprites have.
    const Rgb rim = mix(colour, hex(0x3a5a9a), 0.55);
    if (alpha >= 1) {
        fillPixelShape(cr, PixelShading{{scaled(colour, 0.82), scaled(colour, 0.91), colour}, true, rim, rim});
        return;
    }
    // PixelShading carries no alpha, so a see-through cloud gets a smooth gradient and no rim.
    fillWith(cr, linearGradient(0, cy - 0.4 * w, 0, cy + 0.3 * w,
                                {{0, scaled(colour, 1.1), alpha}, {1, scaled(colour, 0.82), alpha}}));
}

void drawSparkle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
    const Rgb centre = mix(colour, hex(0xffffff), 0.6);
    // A faint twinkle is drawn a size smaller rather than see-through.
    const double size = alpha < 0.55 ? r * 0.6 : r;
    // Alpha has no further use than this choice of size. With r 8 and alpha 0.5 the size is 4.8
    // and the largest grid is stamped; at alpha 1 it is 8 and the curved star is drawn.
    if (size < 6) {
        // Small twinkles as pixel artists set them: a cross of single pixels.
        static const std::vector<const char*> kSmall = {".o.", "o+o", ".o."};
        static const std::vector<const char*> kMiddle = {"..o..", "..o..", "oo+oo", "..o..", "..o.."};
        static const std::vector<const char*> kLarge = {"...o...", "...o...", "..o+o..", "oo+++oo",
                                                        "..o+o..", "...o...", "...o..."};
        drawBitmap(cr, cx, cy, 1, size < 2.5 ? kSmall : size < 4 ? kMiddle : kLarge, {{'o', colour}, {'+', centre}});
        return;
    }
    // Both control points of each curve sit at the same spot near the centre, which pulls the
    // sides inwards and leaves four thin tips. keepPoints saves those tips from cleanEdges.
    cairo_move_to(cr, cx, cy - size);
    cairo_curve_to(cr, cx + size * 0.12, cy - size * 0.12, cx + size * 0.12, cy - size * 0.12, cx + size, cy);
    cairo_curve_to(cr, cx + size * 0.12, cy + size * 0.12, cx + size * 0.12, cy + size * 0.12, cx, cy + size);
    cairo_curve_to(cr, cx - size * 0.12, cy + size * 0.12, cx - size * 0.12, cy + size * 0.12, cx - size, cy);
    cairo_curve_to(cr, cx - size * 0.12, cy - size * 0.12, cx - size * 0.12, cy - size * 0.12, cx, cy - size);
    fillPixelShape(cr, PixelShading{{colour, centre}, false, {}, {}, true});
}

void drawBitmap(cairo_t* cr, double cx, double cy, int dot, const std::vector<const char*>& rows,
                const std::vector<Ink>& inks) {
    if (rows.empty() || dot < 1) return;
    const int w = int(std::strlen(rows[0]));
    cairo_save(cr);
    // In screen pixels: whole blocks, hard-edged.
    cairo_user_to_device(cr, &cx, &cy);
    cairo_identity_matrix(cr);
    // The first row's length sets the width for centring, so all rows should be equally long. With
    // 7 columns, dot 2 and cx 100 the left edge is 93.
    const int left = int(std::lround(cx - w * dot / 2.0)), top = int(std::lround(cy - int(rows.size()) * dot / 2.0));
    for (const Ink& ink : inks) {
        // One ink's blocks are gathered into a path and filled at once. Characters that match no
        // ink, such as the dots, stay unpainted.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; rows[r][c]; ++c)
                if (rows[r][c] == ink.key) cairo_rectangle(cr, left + c * dot, top + int(r) * dot, dot, dot);
        setColour(cr, ink.colour);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawHeart(cairo_t* cr, double cx, double cy, double w, Rgb fill, Rgb outline, double) {
    static const std::vector<const char*> kHeart = {
        ".oo.oo.", "o+#o##o", "o+####o", "o####so", ".o##so.", "..oso..", "...o...",
    };
    // The grid is 7 wide, so the heart grows in whole steps of 7 surface pixels, whatever the
    // context's scale: w 20 gives dot 3 and 21 pixels, w 10 gives dot 1 and 7. The max keeps a
    // tiny w from giving dot 0, which draws nothing.
    drawBitmap(cr, cx, cy, std::max(1, int(std::lround(w / 7))), kHeart,
               {{'o', outline}, {'+', mix(fill, hex(0xffffff), 0.55)}, {'#', fill}, {'s', scaled(fill, 0.7)}});
}

}  // namespace assets
