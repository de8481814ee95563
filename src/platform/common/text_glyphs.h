// SPDX-License-Identifier: MIT
// The text screen's character generator: a 9x16 cell for each of the 256 CP437 codes, made at
// build time from a Debian console font (see make_text_glyphs.cpp). Read-only, any thread.
#pragma once
#include <cstdint>

constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 16;

// kTextGlyphs[code][row]: bit 8 is the leftmost of the 9 columns, bit 0 the ninth. The ninth
// column repeats the eighth for the line-drawing codes C0h..DFh and is blank for all others,
// as the VGA draws it.
extern const std::uint16_t kTextGlyphs[256][kGlyphHeight];
