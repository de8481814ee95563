// SPDX-License-Identifier: MIT
// What the recorder shows of a retrace: the mode 13h picture or the text screen as one indexed
// image of a fixed size, so both modes fit one video stream; and the test for a changed screen.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/common/screen_scaler.h"
#include "platform/common/text_screen.h"
#include "platform/virtual/virtual_machine.h"

// At scale 1 the image is 640x400: a mode 13h pixel is a 2x2 block, and the text screen's 80x25
// cells are 8x16 glyphs (the VGA's ninth column dropped: it is blank, or a copy of the eighth
// for the line-drawing codes, so nothing is lost). Both fill the same 4:3 monitor.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 400;
constexpr int kMaxPictureScale = 8;

struct RecordedPicture {
    int scale = 1;                      // 1..kMaxPictureScale: each base pixel as scale x scale
    int width = 0;                      // kPictureWidth * scale, or the size asked for
    int height = 0;                     // kPictureHeight * scale, or the size asked for
    std::vector<std::uint8_t> indices;  // width * height colour indices, row-major
    std::uint8_t colours[256][3] = {};  // each index's colour, 8-bit red, green, blue
    int colourCount = 0;                // indices in use are 0..colourCount-1 (16 or 256)
    // Mode 13h is also kept at its own 320x200, which is all that the yuv420p conversion needs:
    // the full-size indices are then made only when wanted (PNG frames, RGB).
    bool graphicsShown = false;  // the picture is mode 13h, its pixels in `graphics`
    std::vector<std::uint8_t> graphics;
    // What the last yuv420p conversion of mode 13h was made from (`converted` false: nothing),
    // so that the rows that stayed the same can be copied from that picture's planes.
    bool converted = false;
    std::vector<std::uint8_t> convertedGraphics;
    std::uint8_t convertedColours[256][3] = {};

    // In square pixels at a size of its own, the picture is scaled as the window scales it, and
    // a pixel where two VGA pixels meet is their blend: then it is 0xFFRRGGBB pixels instead.
    bool truecolour = false;
    std::vector<std::uint32_t> argb;    // width * height, row-major
    std::vector<std::uint32_t> source;  // the screen's own pixels, before scaling
    // For H.264 the same scale is done on the pixels' Y, U and V (packed where R, G and B are:
    // the blend is linear, so this is the RGB scale converted, but for rounding), so that the
    // colour conversion is a table per VGA colour instead of arithmetic per output pixel.
    bool wantRgb = true;                   // argb, or the indices, are made (PNG frames, lossless video)
    bool wantYuv = false;                  // yuvPacked is made
    std::vector<std::uint32_t> yuvPacked;  // width * height of 0xFF YY UU VV
    std::vector<std::uint32_t> yuvSource;  // the screen's own pixels so packed
    // Only what changed on the screen is scaled again: the screen's packed pixels last scaled
    // (at their own width), and the rows of yuvPacked changed since the last yuv420p conversion
    // ([changedTop, changedBottom), all of them when nothing is known).
    std::vector<std::uint32_t> yuvScaled;
    int yuvScaledWidth = 0;
    int changedTop = 0, changedBottom = 0;
    ScreenRect place{};  // where the 4:3 picture goes (black around it)
    Scaler scaler;
};

// Sizes the picture for `scale` (clamped to 1..kMaxPictureScale) and clears it to index 0.
void pictureInit(RecordedPicture& picture, int scale);

// Sizes the picture to `width` x `height` square pixels (the 4:3 screen as large as fits,
// centred, black around it) and clears it to black.
void pictureInitSized(RecordedPicture& picture, int width, int height);

// The mode 13h screen: `pixels` (64000 indices, 320x200) through `dac` (256 entries of 6-bit
// components, shown as v*4 + v/16, as the window does).
void drawGraphicsPicture(RecordedPicture& picture, const std::uint8_t* pixels, const std::uint8_t (*dac)[3]);

// The text screen in the 16 colours of the text mode, with the cursor (scan lines 13 and 14 of
// its cell) when `cursorShown`.
void drawTextPicture(RecordedPicture& picture, const TextScreen& text, bool cursorShown);

// The picture that a retrace shows, in its mode; the cursor blinks as in the window.
void drawFramePicture(RecordedPicture& picture, const VirtualFrame& frame);

// The picture as packed 8-bit blue, green, red and a zero byte, width * height * 4 bytes into
// `bgr0`.
void pictureToBgr0(const RecordedPicture& picture, std::uint8_t* bgr0);

// Which pictures drawFramePicture makes: `rgb` the true-colour one or the full-size indices
// (for PNG frames and RGB), `yuv` the one for yuv420p (sized pictures only; the others need
// nothing more).
void pictureWants(RecordedPicture& picture, bool rgb, bool yuv);

// The picture as yuv420p (I420) in BT.709 at limited range, width * height * 3 / 2 bytes into
// `yuv`: the Y plane, then U and V at half the width and height, each chroma sample the mean of
// its 2x2 block (in mode 13h at scale 1 or more the block is one source pixel). Needs an even
// width and height. `previous`, when given, holds what the last call made (the caller has left
// it as it was), and what is the same since is copied from it.
void pictureToYuv420(RecordedPicture& picture, std::uint8_t* yuv, const std::uint8_t* previous = nullptr);

// What the last recorded frame showed, to tell whether a new retrace shows anything different.
struct ShownScreen {
    bool any = false;
    std::uint8_t mode = 0;
    std::uint8_t pixels[64000] = {};
    std::uint8_t dac[256][3] = {};
    TextScreen text = {};
    bool cursorShown = false;
};

// True when `frame` looks different from `last` (always for the first frame), and then `last`
// takes what the frame shows. Graphics: pixels or DAC; text: characters, attributes, cursor
// position or blink.
bool screenChanged(ShownScreen& last, const VirtualFrame& frame);
