// SPDX-License-Identifier: MIT
// The showcase's colours and sprite pixels.
#include "showcase_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Writes the showcase's colours into a palette and computes its three sprites pixel by pixel. The
// sprite makers fill a vector of palette indices row by row, which build hands to makeSprite.
// Since pixels hold indices, not colours, they look right only under a palette that
// addShowcaseColours has filled.
void setEntry(Palette* palette, int index, int r, int g, int b) {
    palette->rgb[3 * index] = std::uint8_t(r);
    palette->rgb[3 * index + 1] = std::uint8_t(g);
    palette->rgb[3 * index + 2] = std::uint8_t(b);
}

// Both sides pass through a signed byte, so neither may exceed 127, and `pixels` must hold width *
// height values.
void build(Sprite* sprite, int width, int height, const std::vector<std::uint8_t>& pixels) {
    makeSprite(sprite, std::int8_t(width), std::int8_t(height), pixels.data(), kSeeThrough);
}

}  // namespace

void addShowcaseColours(Palette* palette) {
    // The last shade is 62, 32, 23, still within the DAC's 0..63.
    for (int i = 0; i < 8; ++i) setEntry(palette, kBall + i, 20 + 6 * i, 4 + 4 * i, 2 + 3 * i);
    setEntry(palette, kFlagBlue, 0, 21, 42);
    setEntry(palette, kFlagYellow, 63, 51, 0);
    const int hues[8][3] = {{63, 10, 10}, {63, 36, 0},  {63, 60, 8},  {12, 56, 12},
                            {0, 50, 50},  {10, 24, 63}, {36, 14, 60}, {60, 20, 50}};
    for (int i = 0; i < 8; ++i) setEntry(palette, kRainbow + i, hues[i][0], hues[i][1], hues[i][2]);
    setEntry(palette, kPanel, 2, 6, 16);
    setEntry(palette, kFrame, 50, 56, 63);
    setEntry(palette, kStripeA, 6, 20, 30);
    setEntry(palette, kStripeB, 10, 30, 40);
    setEntry(palette, kFishBody, 63, 34, 4);
    setEntry(palette, kFishFin, 50, 18, 2);
    setEntry(palette, kFishEye, 63, 63, 63);
    setEntry(palette, kInk, 0, 0, 0);  // as black as the font's background, entry 0
    setEntry(palette, kSky, 0, 10, 24);
    setEntry(palette, kStar, 60, 62, 63);
    for (int i = 28; i < 32; ++i) setEntry(palette, kShowcaseBase + i, 0, 0, 0);
}

void makeBall(Sprite* sprite) {
    constexpr int kSize = 20;
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            // With 20 pixels a side the centre falls between pixels 9 and 10; the top row keeps
            // columns 8 to 11.
            const double dx = c - 9.5, dy = r - 9.5;
            if (dx * dx + dy * dy > 9.8 * 9.8) {
                pixels.push_back(kSeeThrough);
                continue;
            }
            // Lit from the upper left.
            const double light = 1.0 - std::hypot(dx + 4, dy + 4) / 17.0;
            // The clamp keeps the index within the ball's eight shades, as a ninth would be
            // kFlagBlue. Near the light, at column 6 and row 6, 0.958 * 8 gives shade 7.
            pixels.push_back(std::uint8_t(kBall + std::clamp(int(light * 8), 0, 7)));
        }
    build(sprite, kSize, kSize, pixels);
}

void makeFlag(Sprite* sprite) {
    // Tall enough that a wave shows more than one whole cycle down it.
    constexpr int kWidth = 48, kHeight = 36;
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            const bool cross = (c >= 15 && c < 21) || (r >= 15 && r < 21);
            pixels.push_back(cross ? kFlagYellow : kFlagBlue);
        }
    build(sprite, kWidth, kHeight, pixels);
}

void makeFish(Sprite* sprite) {
    // showcaseMain scales the fish to a height of two thirds its width, which matches 24 by 16.
    constexpr int kWidth = 24, kHeight = 16;
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            const double bx = (c - 10) / 9.0, by = (r - 7.5) / 6.5;
            const bool body = bx * bx + by * by <= 1.0;
            // The tail widens to the right, from rows 7..8 at column 17 to rows 2..13 at column
            // 23.
            const bool tail = c >= 17 && std::abs(r - 7.5) <= (c - 16) * 0.9;
            const bool eye = (c - 5) * (c - 5) + (r - 6) * (r - 6) <= 2;
            const bool pupil = c == 5 && r == 6;
            std::uint8_t p = kSeeThrough;
            // Later tests overwrite earlier ones: the body covers the tail's root, and the pupil
            // must come after the eye.
            if (tail) p = kFishFin;
            if (body) p = kFishBody;
            if (body && r > 10 && c > 6 && c < 14) p = kFishFin;
            if (eye) p = kFishEye;
            if (pupil) p = kInk;
            pixels.push_back(p);
        }
    build(sprite, kWidth, kHeight, pixels);
}
