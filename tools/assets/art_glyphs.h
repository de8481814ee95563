// SPDX-License-Identifier: MIT
// The data set's one alphabet, drawn pixel by pixel: the font atlas doubles it, the pictures'
// lettering builds it from bricks.
#pragma once
#include <cstdint>

namespace assets {

constexpr int kGlyphGridWidth = 7;  // at most; a glyph's ink may be narrower
constexpr int kGlyphGridRows = 10;  // 0..1 accents, 2..8 capitals and digits, 9 below the line
constexpr int kGlyphCapTop = 2;
constexpr int kGlyphCapRows = 7;

// The rows of the glyph of CP437 byte ch (the atlas's characters, and & for the pictures):
// kGlyphGridRows strings of kGlyphGridWidth characters, '#' ink and '.' none. nullptr for a byte without a glyph (the
// space included). Any thread.
const char* const* glyphRows(std::uint8_t ch);

// The columns of the glyph's ink: first and one past the last (0..kGlyphGridWidth); false when
// the byte has no glyph.
bool glyphInk(std::uint8_t ch, int& first, int& end);

}  // namespace assets
