// SPDX-License-Identifier: MIT
// The drawing of each full-screen picture, on a 320x200 canvas (320x240 logical units).
#pragma once
#include <vector>

#include "art_canvas.h"
#include "art_ramps.h"

namespace assets {

// Each draws on the canvas it is given; one thread per canvas.

// Each draws one whole picture opaque over the canvas; deterministic.
void drawClosingCard(Canvas& canvas);  // "inrbild.sci"
// number 1..10: the Swedish number word and the numeral.
void drawNumberPicture(Canvas& canvas, int number);  // "EN.sci" .. "tio.sci"
void drawInterlude(Canvas& canvas);                  // "a.sci"
void drawSmallWord(Canvas& canvas);                  // "sma.sci"
void drawDancersTitle(Canvas& canvas);               // "indianer.sci"
void drawCampAtNight(Canvas& canvas);                // "indiabak.sci"
void drawTeddyBear(Canvas& canvas);                  // "nalle.sci"

// Each picture's own ramps (after commonRamps()), in the order they fill its palette.
std::vector<Ramp> closingCardRamps();
std::vector<Ramp> numberPictureRamps(int number);
std::vector<Ramp> interludeRamps();
std::vector<Ramp> smallWordRamps();
std::vector<Ramp> dancersTitleRamps();
std::vector<Ramp> campAtNightRamps();
std::vector<Ramp> teddyBearRamps();

}  // namespace assets
