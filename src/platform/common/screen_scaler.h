// SPDX-License-Identifier: MIT
// The VGA's picture scaled to an output of any size: where it goes for each scaling choice, and a
// scaler that gives every source pixel the same share of the output. Shared by the window, the
// recorder's video and the browser's canvas, so all three show the same pixels. No SDL here;
// pure code, any thread (one Scaler per thread).
#pragma once
#include <cstdint>
#include <vector>

struct ScreenRect {
    int x, y, width, height;
};

// How the picture fills its output.
enum class Scaling {
    aspect,   // 4:3 as on a VGA monitor, as large as fits, fitted smoothly (the default)
    integer,  // whole-number scales on each axis, pixels as near 4:3's shape as those allow
    square,   // square pixels (mode 13h at 8:5, the text screen at 9:5), fitted smoothly
};

// Where the 4:3 picture goes in an output of `width` x `height` pixels: the largest 4:3
// rectangle that fits, centred, the rest left black. A VGA monitor shows both 320x200 and
// 720x400 at 4:3, so mode 13h pixels are 1.2 times as tall as wide. Empty for an empty output.
ScreenRect letterboxRect(int width, int height);

// Where a `sourceWidth` x `sourceHeight` picture (320x200 or 720x400) goes in an output of
// `width` x `height` pixels for `scaling`: centred, the rest left black, never cropped. Integer
// scaling falls back on aspect when the output is smaller than the source. Empty for an empty
// output or source.
ScreenRect scaledRect(int width, int height, int sourceWidth, int sourceHeight, Scaling scaling);

// One axis of a scale from `source` to `target` pixels, by area: target pixel j covers the
// stretch [j, j+1) * source/target of the source and takes each source pixel it overlaps in
// proportion to the overlap. This is a whole-number scale up to at least the target followed by a
// smooth fit down to it, done in one step: a target pixel wholly inside one source pixel is that
// pixel's colour, and only a pixel where two meet is a blend. Each target's weights sum to 256;
// each source pixel's weights over all targets sum to 256 * target / source within 2.
struct AxisWeights {
    std::vector<int> first;   // per target pixel: its first source pixel
    std::vector<int> count;   // per target pixel: how many source pixels it takes (>= 1)
    std::vector<int> offset;  // per target pixel: where its weights start in `weights`
    std::vector<std::uint16_t> weights;
};
// Empty when either side is 0 or less.
AxisWeights axisWeights(int source, int target);

// Per source pixel along an axis: the first and last target pixels that take any of it.
struct AxisReach {
    std::vector<int> firstTarget, lastTarget;
};

// Scales 0xFFRRGGBB pictures of one size into rectangles of another, building each target row
// once and copying it for every target row that is the same source row.
struct Scaler {
    int sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0;
    AxisWeights columns, rows;
    AxisReach columnReach, rowReach;
    // When no target column takes more than two source columns (any scale up): per target
    // column the weight of its first source column, 256 when it takes only that one, and in
    // order the target columns that take two.
    bool columnsInPairs = false;
    std::vector<std::uint16_t> firstWeight;
    std::vector<int> blended;
    std::vector<std::uint32_t> wide;  // each source row at the target's width
};

// Sets the sizes (cheap when they are the ones already set). Sizes of 0 or less make
// scalePicture draw nothing.
void scalerPrepare(Scaler& scaler, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Scales `source` (sourceWidth x sourceHeight pixels, rows `sourcePitch` pixels apart) into
// `target` (the top-left pixel of a targetWidth x targetHeight rectangle, rows `targetPitch`
// pixels apart). The caller owns both buffers.
void scalePicture(Scaler& scaler, const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch);

// The part of the target rectangle (from its top-left pixel) whose pixels take anything from the
// source pixels in `sourcePart`: what must be drawn again when only those source pixels changed.
// Empty when the part is empty or lies outside the source, or the sizes are not set.
ScreenRect scalerReach(const Scaler& scaler, const ScreenRect& sourcePart);

// Draws only `targetPart` of the target rectangle (from its top-left pixel; clipped to the
// rectangle), the same pixels there as scalePicture draws; `target` is the top-left pixel of the
// whole rectangle, as for scalePicture. Reads only the source pixels those pixels take.
void scalePicturePart(Scaler& scaler, const std::uint32_t* source, int sourcePitch, std::uint32_t* target,
                      int targetPitch, const ScreenRect& targetPart);

// Fills the output outside `picture` (a `width` x `height` buffer, rows `pitch` pixels apart)
// with opaque black.
void fillBorders(std::uint32_t* out, int width, int height, int pitch, const ScreenRect& picture);
