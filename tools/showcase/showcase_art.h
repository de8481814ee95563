// SPDX-License-Identifier: MIT
// The showcase's own colours and sprites, made from code rather than read from files.
#pragma once
#include <cstdint>

#include "display/display.h"
#include "gfx/sprite.h"

// The showcase's colours, 32 DAC entries from kShowcaseBase on.
constexpr std::uint8_t kShowcaseBase = 224;
enum ShowcaseColour : std::uint8_t {
    kBall = kShowcaseBase,  // 8 shades, dark to light
    kFlagBlue = kShowcaseBase + 8,
    kFlagYellow = kShowcaseBase + 9,
    kRainbow = kShowcaseBase + 10,  // 8 hues
    kPanel = kShowcaseBase + 18,
    kFrame = kShowcaseBase + 19,
    kStripeA = kShowcaseBase + 20,
    kStripeB = kShowcaseBase + 21,
    kFishBody = kShowcaseBase + 22,
    kFishFin = kShowcaseBase + 23,
    kFishEye = kShowcaseBase + 24,
    kInk = kShowcaseBase + 25,  // near black
    kSky = kShowcaseBase + 26,
    kStar = kShowcaseBase + 27,
    kSeeThrough = kShowcaseBase + 31,  // the sprites' transparent value, never drawn
};

// Writes the 32 colours into `palette` from entry kShowcaseBase on.
void addShowcaseColours(Palette* palette);

// The sprites (pixels from the heap, never released): a shaded ball 20x20, a flag 48x36 (no
// transparent pixels, for the waves), a fish 24x16. Transparent pixels are kSeeThrough.
void makeBall(Sprite* sprite);
void makeFlag(Sprite* sprite);
void makeFish(Sprite* sprite);
