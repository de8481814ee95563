// SPDX-License-Identifier: MIT
// Small drawn things shared by several pictures: stars, bubbles, fish, balloons, rays, clouds.
#pragma once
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
// Soft sun rays: count wedges around (cx, cy) out to radius r, alternately tinted.
void drawRays(cairo_t* cr, double cx, double cy, double r, int count, double turn, Rgb colour, double alpha);
// A small twinkle: a four-pointed sparkle of radius r.
void drawSparkle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha);
// A heart of width w centred at (cx, cy).
void drawHeart(cairo_t* cr, double cx, double cy, double w, Rgb fill, Rgb outline, double line);

}  // namespace assets
