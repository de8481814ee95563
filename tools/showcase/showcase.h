// SPDX-License-Identifier: MIT
// The showcase of the drawing library: the scroller along the bottom strip, text, lines,
// rectangles and fills, two sprites drawn and restored over a background, two sine waves (one
// through the pixel primitives, one into a frame buffer), a sprite scaled up and down, each panel
// labelled, and the fade to black at the end. Runs until the scroller has shown its whole text,
// in English and in Swedish (about 31 seconds), then ends by itself; any key ends it early.
#pragma once

// The program entry: reads "font.sci", "indi1.spr" and "indi2.spr" from the current directory
// (a missing file ends the program with the readers' message and status 1); returns 0.
// Program thread only.
int showcaseMain();
