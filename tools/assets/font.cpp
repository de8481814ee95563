// SPDX-License-Identifier: MIT
// makeFont: the hand-drawn alphabet, doubled, in the 17x20 glyph atlas "font.sci" with a colour ramp.
#include "font.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_canvas.h"
#include "art_glyphs.h"
#include "makers.h"
#include "sci_format.h"

namespace assets {

namespace {

// Every atlas glyph is a glyph of the alphabet at twice its size: grid row r gives atlas rows 2r
// and 2r + 1, so the capitals stand on rows 4..17 and the commas reach below.
constexpr int kScale = 2;
constexpr int kSlotColumns = kGlyphPitch - 1;  // slot columns 1..15 hold ink; column 0 stays background

// The characters of the atlas, CP437.
const char kAtlasCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8F\x8E\x99"
    "0123456789-!?.,@\"():*";

void setEntry(formats::SciImage& img, int entry, Rgb c) {
    img.palette[3 * entry] = static_cast<std::uint8_t>(std::lround(c.r * 63));
    img.palette[3 * entry + 1] = static_cast<std::uint8_t>(std::lround(c.g * 63));
    img.palette[3 * entry + 2] = static_cast<std::uint8_t>(std::lround(c.b * 63));
}

// Copies glyphs from the atlas into the preview area, 17 columns apart as the demo draws them,
// ink only, so the backdrop shows between the letters.
void previewLine(formats::SciImage& img, const char* text, int row) {
    int len = static_cast<int>(std::string(text).size());
    int x = (320 - len * kGlyphWidth) / 2;
    for (int i = 0; i < len; ++i, x += kGlyphWidth) {
        int band, column;
        if (text[i] == ' ' || !glyphPlace(static_cast<std::uint8_t>(text[i]), band, column)) continue;
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int k = 0; k < kGlyphWidth; ++k) {
                std::uint8_t v = img.pixels[(band + r) * 320 + column + k];
                if (v != 0 && x + k >= 0 && x + k < 320) img.pixels[(row + r) * 320 + x + k] = v;
            }
    }
}

}  // namespace

bool glyphPlace(std::uint8_t ch, int& band, int& column) {
    if (ch >= 'A' && ch <= 'S') {
        band = 0;
        column = kGlyphPitch * (ch - 'A');
    } else if (ch >= 'T' && ch <= 'Z') {
        band = 20;
        column = kGlyphPitch * (ch - 'T');
    } else if (ch == 0x8F || ch == 0x8E || ch == 0x99) {
        band = 20;
        column = ch == 0x8F ? 112 : ch == 0x8E ? 128 : 144;
    } else if (ch >= '0' && ch <= '9') {
        band = 40;
        column = kGlyphPitch * (ch - '0');
    } else {
        static const char kMarks[] = "-!?.,@\"():*";
        const char* p = ch ? std::char_traits<char>::find(kMarks, sizeof kMarks - 1, static_cast<char>(ch)) : nullptr;
        if (!p) return false;
        band = 60;
        column = kGlyphPitch * static_cast<int>(p - kMarks);
    }
    return true;
}

bool makeFont(const std::string& outDir, std::string& error) {
    formats::SciImage img;
    img.palette.fill(0);
    // The ramp: pale gold at the top of each glyph through orange to a deep rose at its foot.
    for (int r = 0; r < kGlyphHeight; ++r) {
        double t = r / double(kGlyphHeight - 1);
        Rgb c = t < 0.5 ? mix(hex(0xfff8c0), hex(0xffb020), t * 2) : mix(hex(0xffb020), hex(0xe02a6a), (t - 0.5) * 2);
        setEntry(img, kFontRampFirst + r, c);
    }
    for (int i = 0; i < kFontPreviewCount; ++i)
        setEntry(img, kFontPreviewFirst + i, mix(hex(0x0a0a2a), hex(0x3a1a5a), i / double(kFontPreviewCount - 1)));
    for (const char* p = kAtlasCharacters; *p; ++p) {
        const std::uint8_t ch = static_cast<std::uint8_t>(*p);
        int band = 0, column = 0, first = 0, end = 0;
        glyphPlace(ch, band, column);
        glyphInk(ch, first, end);
        const char* const* rows = glyphRows(ch);
        // Centred in the slot, so a narrow glyph has as much room on its left as on its right.
        const int left = column + 1 + (kSlotColumns - kScale * (end - first)) / 2;
        for (int r = 0; r < kGlyphGridRows; ++r)
            for (int c = first; c < end; ++c) {
                if (rows[r][c] != '#') continue;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx) {
                        const int y = kScale * r + dy;
                        img.pixels[(band + y) * 320 + left + kScale * (c - first) + dx] =
                            static_cast<std::uint8_t>(kFontRampFirst + y);
                    }
            }
    }
    // Below the atlas, a preview of every glyph on a dark backdrop.
    for (int y = kAtlasRows; y < 200; ++y)
        std::fill_n(
            img.pixels.begin() + y * 320, 320,
            static_cast<std::uint8_t>(kFontPreviewFirst + (y - kAtlasRows) * kFontPreviewCount / (200 - kAtlasRows)));
    previewLine(img, "SNORKELVISAN", 84);
    previewLine(img, "ABCDEFGHIJKLMNOPQRS", 108);
    previewLine(img, "TUVWXYZ\x8F\x8E\x99", 130);
    previewLine(img, "0123456789", 152);
    previewLine(img, "-!?.,@\"():*", 174);
    return formats::writeFileAtomically(outDir + "/font.sci", formats::serializeSci(img), &error);
}

}  // namespace assets
