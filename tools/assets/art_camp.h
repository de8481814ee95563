// SPDX-License-Identifier: MIT
// Camp things: tents, a campfire, logs, a drum and a cooking pot, for the camp picture and sprites.
#pragma once
#include "art_canvas.h"

namespace assets {

// All draw on the caller's Cairo context in its user units; call from the thread that owns it.

// An A-frame camping tent standing on (cx, baseY), w wide and h high, in the given cloth
// colour, with an open door; light 0..1 tints the side facing the fire warmer.
void drawTent(cairo_t* cr, double cx, double baseY, double w, double h, Rgb cloth, Rgb stripe, double light);
// A round dome tent on (cx, baseY), w wide and h high.
void drawDomeTent(cairo_t* cr, double cx, double baseY, double w, double h, Rgb cloth, double light);
// A campfire on (cx, baseY): crossed logs, layered flames of height h, and sparks.
// flicker 0..1 shapes the flames, so sprite frames can differ.
void drawCampfire(cairo_t* cr, double cx, double baseY, double h, double flicker);
// A log lying on its side, length len, thickness t.
void drawLog(cairo_t* cr, double cx, double cy, double len, double t, double angle);
// A hand drum standing on (cx, baseY), w wide and h high.
void drawDrum(cairo_t* cr, double cx, double baseY, double w, double h, Rgb body, Rgb trim);
// A cooking pot with a lid handle over small flames, standing on (cx, baseY), w wide.
void drawPot(cairo_t* cr, double cx, double baseY, double w, Rgb metal);

}  // namespace assets
