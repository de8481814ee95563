// SPDX-License-Identifier: MIT
// The monitor's view of the VGA: DAC colours, text cells and the cursor's blink.
#include "screen_image.h"

#include "vga_state.h"
#include "text_glyphs.h"

namespace {

constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
constexpr std::int64_t kCursorHalfPeriodNs = 8 * kRefreshPeriodNs;

// The text mode's 16 colours are the CGA's, as the BIOS's default DAC holds them in 0..15.
const std::uint32_t* textColours() {
    // Built once, on the first call; C++ guards a local static's initialization, so threads may
    // race to it.
    static const struct Colours {
        std::uint32_t pixel[16];
        Colours() {
            std::uint8_t dac[256][3];
            biosDefaultPalette(dac);
            for (int i = 0; i < 16; ++i) pixel[i] = dacEntryToPixel(dac[i]);
        }
    } colours;
    return colours.pixel;
}

}  // namespace

std::uint8_t dacComponentTo8(std::uint8_t component) {
    std::uint8_t v = component & 0x3F;
    // The top two of the six bits fill the low end, stretching 0..63 over 0..255: 32 gives 128 + 2
    // = 130, and 63 gives 252 + 3 = 255.
    return std::uint8_t(v * 4 + v / 16);
}

std::uint32_t dacEntryToPixel(const std::uint8_t entry[3]) {
    // The top byte is full opacity: entry {63, 0, 32} becomes 0xFFFF0082.
    return 0xFF000000u | std::uint32_t(dacComponentTo8(entry[0])) << 16 |
           std::uint32_t(dacComponentTo8(entry[1])) << 8 | dacComponentTo8(entry[2]);
}

void graphicsImage(const std::uint8_t* indices, const std::uint8_t (*dac)[3], std::uint32_t* out, int pitchPixels) {
    graphicsImagePart(indices, dac, out, pitchPixels, ScreenRect{0, 0, kGraphicsWidth, kGraphicsHeight});
}

void graphicsImagePart(const std::uint8_t* indices, const std::uint8_t (*dac)[3], std::uint32_t* out, int pitchPixels,
                       const ScreenRect& part) {
    // The whole DAC is converted once up front, so each pixel costs one lookup, and no index byte
    // can fall outside the table.
    std::uint32_t colour[256];
    for (int i = 0; i < 256; ++i) colour[i] = dacEntryToPixel(dac[i]);
    for (int y = part.y; y < part.y + part.height; ++y) {
        // `indices` and `out` both start at the full picture's corner, not at the part's. With a
        // pitch of 400, x 20 and y 10 read index 3220 and write pixel 4020.
        const std::uint8_t* row = indices + y * kGraphicsWidth;
        std::uint32_t* to = out + y * pitchPixels;
        for (int x = part.x; x < part.x + part.width; ++x) to[x] = colour[row[x]];
    }
}

void textImage(const TextScreen& text, bool cursorShown, std::uint32_t* out, int pitchPixels) {
    textImageCells(text, cursorShown, out, pitchPixels, ScreenRect{0, 0, kTextColumns, kTextRows});
}

void textImageCells(const TextScreen& text, bool cursorShown, std::uint32_t* out, int pitchPixels,
                    const ScreenRect& cells) {
    const std::uint32_t* colours = textColours();
    for (int row = cells.y; row < cells.y + cells.height; ++row) {
        for (int column = cells.x; column < cells.x + cells.width; ++column) {
            const std::uint16_t* glyph = kTextGlyphs[text.chars[row][column]];
            std::uint8_t attribute = text.attributes[row][column];
            std::uint32_t ink = colours[attribute & 0x0F];
            // Paper takes three bits, so bit 7 has no effect: attribute 0x9F is ink 15 on paper 1.
            std::uint32_t paper = colours[(attribute >> 4) & 0x07];
            bool cursorHere = cursorShown && row == text.cursorRow && column == text.cursorColumn;
            // For row 2, column 3 and pitch 720 this is 2 * 16 * 720 + 3 * 9 = 23067 pixels in.
            std::uint32_t* cell = out + row * kGlyphHeight * pitchPixels + column * kGlyphWidth;
            for (int line = 0; line < kGlyphHeight; ++line) {
                std::uint16_t bits = glyph[line];
                // All nine bits set: the cursor replaces the glyph's line with solid ink.
                if (cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0x1FF;
                std::uint32_t* to = cell + line * pitchPixels;
                // Bit 8 is the leftmost pixel, bit 0 the rightmost.
                for (int x = 0; x < kGlyphWidth; ++x) to[x] = (bits >> (kGlyphWidth - 1 - x)) & 1 ? ink : paper;
            }
        }
    }
}

// Even half periods show the cursor, so it is visible from time 0.
bool cursorShownAt(std::int64_t nsSinceStart) { return (nsSinceStart / kCursorHalfPeriodNs) % 2 == 0; }

std::int64_t nextCursorChange(std::int64_t nsSinceStart) {
    // Strictly later than the given time: exactly on a change, the following one is returned, so a
    // waiting caller moves forward.
    return (nsSinceStart / kCursorHalfPeriodNs + 1) * kCursorHalfPeriodNs;
}
