// SPDX-License-Identifier: MIT
// The window-sized frame of the shown screen, kept in step with each screen the presenter takes:
// only the parts of the frame that a change of the screen reaches are drawn again, and the caller
// puts only those on the screen. A frame so kept holds the same pixels as one drawn whole. No SDL
// here; one thread.
#pragma once
#include <cstdint>
#include <vector>

#include "../common/published_screen.h"
#include "../common/screen_scaler.h"

struct ShownFrame {
    Scaling scaling = Scaling::aspect;
    Scaler scaler;
    // What the frame was last drawn from, and at what size; `drawn` is false before the first.
    bool drawn = false;
    ShownScreen screen;
    bool cursorShown = false;
    int width = 0, height = 0;
    ScreenRect picture{0, 0, 0, 0};
    std::vector<std::uint32_t> image;  // the screen as the monitor shows it, 320x200 or 720x400
    int imageWidth = 0, imageHeight = 0;
};

// The parts of the monitor's picture (in its pixels: 320x200, or 720x400 in text mode) that differ
// between two screens of the same mode, each with the cursor's blink as given: bands of changed
// rows, each as wide as its changes, rows a few apart joined into one band. A text cell counts as
// changed when its character or attribute does, or the cursor comes or goes there.
std::vector<ScreenRect> changedParts(const ShownScreen& before, bool cursorBefore, const ShownScreen& after,
                                     bool cursorAfter);

// Brings the frame (`width` x `height` pixels at `pixels`, rows `pitch` pixels apart) to show
// `screen` with the cursor as `cursorShown`, scaled as shown.scaling says in black borders. When
// `whole` is false and the frame still holds what this drew last at the same size, only what
// changed is drawn; else all of it. Returns the rectangles of the frame drawn: none when nothing
// visible changed.
std::vector<ScreenRect> shownFrameUpdate(ShownFrame& shown, const ShownScreen& screen, bool cursorShown,
                                         std::uint32_t* pixels, int width, int height, int pitch, bool whole);
