// SPDX-License-Identifier: MIT
// The font atlases, the glyph map, the scroller step and the text writer.
#include "font_text.h"

#include <array>

#include "display/display.h"
#include "display/primitives.h"
#include "platform/services.h"

std::uint8_t scrollFont[kFontAtlasBytes];
std::uint8_t textFont[kFontAtlasBytes];
bool scrollFontLoaded = false;
bool textFontLoaded = false;
std::uint16_t scrollCharIndex = 0;
std::uint16_t scrollColumn = 0;

namespace {

constexpr int kGlyphColumns = 17;
constexpr int kGlyphRows = 20;
constexpr int kAtlasWidth = 320;
constexpr std::uint32_t kFontPixelsOffset = 778;  // 10-byte header and 768-byte palette
constexpr int kStripTop = 179;                    // the scroller's rows 179..198
constexpr int kStripOffset = kStripTop * 320;     // 57280
constexpr std::uint16_t kStripBytes = 6400;

struct GlyphPlace {
    bool present;
    bool space;         // all 17 columns are atlas column 0
    std::uint8_t band;  // first atlas row: 0, 20, 40 or 60
    std::uint16_t firstColumn;
};

// The glyph map of both operations, indexed by the CP437 byte.
constexpr std::array<GlyphPlace, 256> makeGlyphMap() {
    std::array<GlyphPlace, 256> map{};
    auto set = [&map](int ch, int band, int column) {
        map[std::size_t(ch)] = GlyphPlace{true, false, std::uint8_t(band), std::uint16_t(column)};
    };
    for (int ch = 'A'; ch <= 'S'; ++ch) set(ch, 0, 16 * (ch - 'A'));
    for (int ch = 'T'; ch <= 'Z'; ++ch) set(ch, 20, 16 * (ch - 'T'));
    set(0x8F, 20, 112);  // Å
    set(0x8E, 20, 128);  // Ä
    set(0x99, 20, 144);  // Ö
    for (int ch = '0'; ch <= '9'; ++ch) set(ch, 40, 16 * (ch - '0'));
    const char punctuation[] = "-!?.,@\"():*";
    for (int k = 0; punctuation[k]; ++k) set(std::uint8_t(punctuation[k]), 60, 16 * k);
    map[' '] = GlyphPlace{true, true, 0, 0};
    return map;
}

constexpr std::array<GlyphPlace, 256> kGlyphMap = makeGlyphMap();

// The atlas byte for glyph column k (0..16), glyph row r (0..19) of `glyph`.
std::uint8_t atlasByte(const std::uint8_t* atlas, const GlyphPlace& glyph, int k, int r) {
    const int column = glyph.space ? 0 : glyph.firstColumn + k;
    return atlas[(glyph.band + r) * kAtlasWidth + column];
}

// Reads the atlas once; false (after the message and the key) when "font.sci" cannot be opened.
// A short file leaves the rest of the atlas as it was.
bool loadFont(std::uint8_t* atlas, bool* loaded) {
    if (*loaded) return true;
    std::int16_t handle = fileOpen("font.sci");
    if (handle == -1) {
        setTextMode();
        consolePrint("Kan inte \x94ppna font filen Tryck en knapp!");
        keyRead();
        return false;
    }
    fileSeek(handle, kFontPixelsOffset);
    fileRead(handle, atlas, kFontAtlasBytes);
    fileClose(handle);
    *loaded = true;
    return true;
}

}  // namespace

std::int16_t scrollText(const char* text, std::int16_t length, std::int16_t reset) {
    if (reset == 1) {
        scrollCharIndex = 0;
        scrollColumn = 0;
        return 1;
    }
    if (!loadFont(scrollFont, &scrollFontLoaded)) return 1;
    // Stepped past its end without a reset there is no character to read: nothing to do.
    if (int(scrollCharIndex) >= int(length)) return 1;
    const GlyphPlace& glyph = kGlyphMap[std::uint8_t(text[scrollCharIndex])];
    if (!glyph.present) {
        ++scrollCharIndex;
        return 1;
    }
    // Every byte takes its right neighbour's value, ascending; column 319 is drawn anew below.
    blockCopy(drawTarget + kStripOffset, drawTarget + kStripOffset + 1, kStripBytes);
    for (int i = 0; i < kGlyphRows; ++i)
        putPixel(319, std::int16_t(kStripTop + i), atlasByte(scrollFont, glyph, scrollColumn, i));
    if (++scrollColumn > kGlyphColumns - 1) {
        scrollColumn = 0;
        ++scrollCharIndex;
    }
    return int(scrollCharIndex) < int(length) ? 0 : 1;
}

void drawText(std::int16_t x, std::int16_t y, const char* text, std::int16_t length) {
    if (!loadFont(textFont, &textFontLoaded)) endProgram(1);
    int column = x;  // a true value: a long text must not wrap back onto the picture
    int i = 0, k = 0;
    while (i < length) {
        const GlyphPlace& glyph = kGlyphMap[std::uint8_t(text[i])];
        if (!glyph.present) break;
        for (int r = 0; r < kGlyphRows; ++r)
            if (insidePicture(column, y + r))
                putPixel(std::int16_t(column), std::int16_t(y + r), atlasByte(textFont, glyph, k, r));
        ++column;
        if (++k > kGlyphColumns - 1) {
            k = 0;
            ++i;
        }
    }
}
