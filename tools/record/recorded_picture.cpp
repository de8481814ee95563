// The recorder's picture of a retrace: graphics doubled, text in 8x16 cells, at an integer scale.
#include "recorded_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/common/vga_state.h"
#include "platform/sdl/screen_image.h"
#include "platform/sdl/text_glyphs.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

// Repeats each row of the picture's top-left (width / factor) x (height / factor) block
// `factor` times in both directions, from the bottom up so that nothing is overwritten early.
void spreadRows(RecordedPicture& picture, int sourceWidth, int sourceHeight, int factor) {
    if (factor == 1) return;
    for (int y = sourceHeight - 1; y >= 0; --y) {
        const std::uint8_t* from = &picture.indices[std::size_t(y) * picture.width];
        std::uint8_t* to = &picture.indices[std::size_t(y) * factor * picture.width];
        for (int x = sourceWidth - 1; x >= 0; --x) std::memset(to + x * factor, from[x], std::size_t(factor));
        for (int k = 1; k < factor; ++k) std::memcpy(to + std::size_t(k) * picture.width, to, std::size_t(picture.width));
    }
}

}  // namespace

void pictureInit(RecordedPicture& picture, int scale) {
    picture.scale = std::clamp(scale, 1, kMaxPictureScale);
    picture.width = kPictureWidth * picture.scale;
    picture.height = kPictureHeight * picture.scale;
    picture.indices.assign(std::size_t(picture.width) * picture.height, 0);
    std::memset(picture.colours, 0, sizeof picture.colours);
    picture.colourCount = 16;
}

void drawGraphicsPicture(RecordedPicture& picture, const std::uint8_t* pixels, const std::uint8_t (*dac)[3]) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) picture.colours[i][c] = dacComponentTo8(dac[i][c]);
    picture.colourCount = 256;
    // The 320x200 indices go to the top-left corner, then each spreads to its block.
    for (int y = 0; y < kGraphicsHeight; ++y)
        std::memcpy(&picture.indices[std::size_t(y) * picture.width], pixels + y * kGraphicsWidth, kGraphicsWidth);
    spreadRows(picture, kGraphicsWidth, kGraphicsHeight, 2 * picture.scale);
}

void drawTextPicture(RecordedPicture& picture, const TextScreen& text, bool cursorShown) {
    std::uint8_t dac[256][3];
    biosDefaultPalette(dac);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) picture.colours[i][c] = dacComponentTo8(dac[i][c]);
    picture.colourCount = 16;
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const std::uint16_t* glyph = kTextGlyphs[text.chars[row][column]];
            std::uint8_t attribute = text.attributes[row][column];
            std::uint8_t ink = attribute & 0x0F;
            std::uint8_t paper = (attribute >> 4) & 0x07;
            bool cursorHere = cursorShown && row == text.cursorRow && column == text.cursorColumn;
            for (int line = 0; line < kGlyphHeight; ++line) {
                std::uint16_t bits = glyph[line];
                if (cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0x1FF;
                std::uint8_t* to = &picture.indices[std::size_t(row * kGlyphHeight + line) * picture.width +
                                                    std::size_t(column) * kCellWidth];
                // Bit 8 is the leftmost column; columns 1..8 are bits 8..1.
                for (int x = 0; x < kCellWidth; ++x) to[x] = (bits >> (kGlyphWidth - 1 - x)) & 1 ? ink : paper;
            }
        }
    }
    spreadRows(picture, kPictureWidth, kPictureHeight, picture.scale);
}

void drawFramePicture(RecordedPicture& picture, const VirtualFrame& frame) {
    if (frame.mode == kModeText) drawTextPicture(picture, *frame.text, cursorShownAt(frame.atNs));
    else drawGraphicsPicture(picture, frame.pixels, frame.dac);
}

void pictureToRgb(const RecordedPicture& picture, std::vector<std::uint8_t>& rgb) {
    rgb.resize(picture.indices.size() * 3);
    std::uint8_t* to = rgb.data();
    for (std::uint8_t index : picture.indices) {
        to[0] = picture.colours[index][0];
        to[1] = picture.colours[index][1];
        to[2] = picture.colours[index][2];
        to += 3;
    }
}

bool screenChanged(ShownScreen& last, const VirtualFrame& frame) {
    bool changed = !last.any || frame.mode != last.mode;
    if (frame.mode == kModeText) {
        const TextScreen& t = *frame.text;
        bool cursor = cursorShownAt(frame.atNs);
        changed = changed || cursor != last.cursorShown || t.cursorRow != last.text.cursorRow ||
                  t.cursorColumn != last.text.cursorColumn ||
                  std::memcmp(t.chars, last.text.chars, sizeof t.chars) != 0 ||
                  std::memcmp(t.attributes, last.text.attributes, sizeof t.attributes) != 0;
        if (changed) {
            last.text = t;
            last.cursorShown = cursor;
        }
    } else {
        changed = changed || std::memcmp(frame.pixels, last.pixels, sizeof last.pixels) != 0 ||
                  std::memcmp(frame.dac, last.dac, sizeof last.dac) != 0;
        if (changed) {
            std::memcpy(last.pixels, frame.pixels, sizeof last.pixels);
            std::memcpy(last.dac, frame.dac, sizeof last.dac);
        }
    }
    last.any = true;
    last.mode = frame.mode;
    return changed;
}
