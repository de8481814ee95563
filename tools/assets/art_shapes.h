// SPDX-License-Identifier: MIT
// Small drawn things shared by several pictures: stars, bubbles, fish, balloons, clouds, hearts.
#pragma once
#include <vector>

#include "art_canvas.h"

namespace assets {

// All draw on the caller's Cairo context in its user units; call from the thread that owns it.

// A five-pointed star centred at (cx, cy), outer radius r, turned by angle (radians).
void starPath(cairo_t* cr, double cx, double cy, double r, double angle);
// A filled star with a darker outline of width line (0: none).
void drawStar(cairo_t* cr, double cx, double cy, double r, double angle, Rgb fill, Rgb outline, double line);
// A see-through bubble of radius r with a bright rim and a highlight.
void drawBubble(cairo_t* cr, double cx, double cy, double r, double alpha);
// A round friendly fish of body length len facing right (facing = 1) or left (-1).
void drawFish(cairo_t* cr, double cx, double cy, double len, Rgb body, Rgb fin, int facing);
// A shiny balloon of radius r, its knot at the bottom and a string of length stringLen.
void drawBalloon(cairo_t* cr, double cx, double cy, double r, Rgb colour, double stringLen);
// A fluffy cloud of width w at (cx, cy).
void drawCloud(cairo_t* cr, double cx, double cy, double w, Rgb colour, double alpha);
// A small twinkle: a four-pointed sparkle of radius r.
void drawSparkle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha);
// A heart about w wide centred at (cx, cy), pixelled by hand: the bitmap at a whole number of
// screen pixels per dot, lit at the top left and shaded at the bottom right. `line` is unused by
// the bitmap (its outline is one dot) but kept for the callers' sizes.
void drawHeart(cairo_t* cr, double cx, double cy, double w, Rgb fill, Rgb outline, double line);

// One colour of a bitmap: its character and colour.
struct Ink {
    char key;
    Rgb colour;
};
// Draws rows of characters centred at (cx, cy), each character a block of `dot` x `dot` screen
// pixels in the colour of its key ('.' and keys not listed are left as they are).
void drawBitmap(cairo_t* cr, double cx, double cy, int dot, const std::vector<const char*>& rows,
                const std::vector<Ink>& inks);

}  // namespace assets
