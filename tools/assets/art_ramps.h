// SPDX-License-Identifier: MIT
// Pictures in palettes of chosen ramps: each picture lists its ramps, they fill the palette entries
// the scenes leave free, in order, and every pixel is laid down in those entries.
#pragma once
#include <string>
#include <vector>

#include "art_canvas.h"
#include "sci_format.h"

namespace assets {

// A ramp of `steps` shades (at least 1) spread evenly through its key colours, first to last.
struct Ramp {
    std::vector<Rgb> keys;
    int steps;
};

// The ramp's shades, each on the DAC's 6-bit grid (so a colour drawn from it is exactly an entry).
std::vector<Rgb> rampShades(const Ramp& ramp);
// Shade k of the ramp (clamped to 0..steps-1), for drawing in the ramp's own colours.
Rgb rampShade(const Ramp& ramp, int k);

// Ramps every picture has first, dark to light: the ink greys and the browns up to skin.
std::vector<Ramp> commonRamps();
// Ramps of the toy colours (red, orange, yellow, green, blue, violet, pink), dark to light, for
// pictures with many coloured things in them.
std::vector<Ramp> toyRamps();
// For a picture with a few colours of its own things: for each, the eight shades its stars,
// hearts, balloons and fish are drawn in (0.4, 0.55, 0.7 and 0.78 of it, itself, and 35, 55 and
// 75 % of the way to white).
std::vector<Ramp> tintRamps(const std::vector<Rgb>& tints);

// The shades of glow()'s rings of the colour, rim to middle.
Ramp glowRamp(Rgb colour);

// The entries first..last (0..255, first <= last) in order, for building entry lists.
std::vector<int> entryRange(int first, int last);

// Lays the ramps' shades into `entries` in order (the ramps together at most entries.size()
// shades; entries 0..255, no repeats; other entries black) and draws the 320x200 canvas in them:
// a pixel whose colour is a shade takes that entry, any other colour is laid down in a 4x4 ordered
// pattern of the nearest shades. The canvas should be opaque (black shows behind transparency).
// Deterministic: the same canvas and ramps give the same bytes.
bool drawInRamps(const Canvas& canvas, const std::vector<Ramp>& ramps, const std::vector<int>& entries,
                 formats::SciImage& out, std::string& error);

}  // namespace assets
