// SPDX-License-Identifier: MIT
// The layout of the bitmap font atlas "font.sci": where each glyph lives and which colours it uses.
#pragma once
#include <cstdint>

namespace assets {

// glyphPlace is a pure function, safe from any thread.

constexpr int kGlyphWidth = 17;        // columns the demo reads for one glyph
constexpr int kGlyphHeight = 20;       // rows of one glyph, and of one band
constexpr int kGlyphPitch = 16;        // columns from one glyph position to the next
constexpr int kAtlasRows = 80;         // the four bands at rows 0, 20, 40 and 60
constexpr int kFontRampFirst = 1;      // glyph row r is drawn in palette entry kFontRampFirst + r
constexpr int kFontPreviewFirst = 21;  // entries of the preview's backdrop below the atlas
constexpr int kFontPreviewCount = 20;

// Where the glyph of the CP437 byte ch starts in the atlas. Returns false for bytes without a
// glyph. The space has no glyph of its own: it reads atlas column 0 of band 0 (background).
bool glyphPlace(std::uint8_t ch, int& band, int& column);

}  // namespace assets
