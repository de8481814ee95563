// SPDX-License-Identifier: MIT
// Camp things: tents, a campfire, logs, a drum and a cooking pot, for the camp picture and sprites.
#pragma once
#include "art_canvas.h"
#include "art_ramps.h"

namespace assets {

// All draw on the caller's canvas (or its Cairo context) in its user units; call from the thread
// that owns it.

// The shades of a tent's cloth, dark to light; its shades are the ones the tent is drawn in.
Ramp tentRamp(Rgb cloth);
// An A-frame camping tent standing on (cx, baseY), w wide and h high, in the given cloth
// colour, with an open door, pixel-shaded from the top left.
void drawTent(Canvas& canvas, double cx, double baseY, double w, double h, Rgb cloth, Rgb stripe);
// A round dome tent on (cx, baseY), w wide and h high.
void drawDomeTent(Canvas& canvas, double cx, double baseY, double w, double h, Rgb cloth);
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
