// SPDX-License-Identifier: MIT
// The drawing primitives: byte stores into drawTarget, row fills, and the DAC fade.
#include "primitives.h"

#include <cstdlib>
#include <utility>

#include "display.h"
#include "platform/services.h"

namespace {

// The one store of every primitive; points outside the picture are dropped, taken as true
// values so that no 16-bit wrap can bring one back inside.
void store(int x, int y, std::uint8_t colour) {
    if (insidePicture(x, y)) drawTarget[(y << 8) + (y << 6) + x] = colour;
}

int signOf(int v) { return (v > 0) - (v < 0); }

}  // namespace

void putPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) { store(x, y, colour); }

void getPixel(std::int16_t x, std::int16_t y, std::uint8_t* colour) {
    *colour = insidePicture(x, y) ? screen()->pixels[x + kScreenWidth * y] : 0;
}

void drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
    // The differences are 16-bit, as the rest of the coordinates are.
    const std::int16_t dx = std::int16_t(x2 - x1);
    const std::int16_t dy = std::int16_t(y2 - y1);
    const int adx = std::abs(int(dx)), ady = std::abs(int(dy));
    const int sx = signOf(dx), sy = signOf(dy);
    int x = x1, y = y1;
    store(x, y, colour);
    // One step a pixel along the longer axis (`major`), the shorter one (`minor`) stepping when
    // its accumulated error reaches the longer difference; the error starts at half of it.
    auto walk = [&](int& major, int& minor, int majorDiff, int minorDiff, int majorStep, int minorStep) {
        int err = majorDiff >> 1;
        for (int n = 0; n < majorDiff; ++n) {
            err += minorDiff;
            if (err >= majorDiff) {
                err -= majorDiff;
                minor += minorStep;
            }
            major += majorStep;
            store(x, y, colour);
        }
    };
    if (adx >= ady) walk(x, y, adx, ady, sx, sy);
    else walk(y, x, ady, adx, sy, sx);
}

void drawRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
    int top = y1, bottom = y2, left = x1, right = x2;
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    // The corners are stored twice, once by each edge that meets there.
    for (int x = left; x <= right; ++x) {
        store(x, top, colour);
        store(x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        store(left, y, colour);
        store(right, y, colour);
    }
}

void fillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
    int top = y1, bottom = y2, left = x1, right = x2;
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    // Only the part inside the picture is filled; inside it this changes nothing.
    if (top < 0) top = 0;
    if (bottom > kScreenHeight - 1) bottom = kScreenHeight - 1;
    if (left < 0) left = 0;
    if (right > kScreenWidth - 1) right = kScreenWidth - 1;
    if (left > right) return;
    const auto width = std::uint16_t(right - left + 1);
    for (int y = top; y <= bottom; ++y) byteFill(drawTarget + kScreenWidth * y + left, colour, width);
}

void clearScreen(std::uint8_t colour) { fillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, colour); }

void fadeToBlack() {
    // 64 passes, not 63: the last one finds every entry black already and writes zeros back.
    for (int pass = 0; pass < 64; ++pass) {
        for (int index = 0; index < 256; ++index) {
            std::uint8_t rgb[3];
            getPaletteEntry(std::uint8_t(index), &rgb[0], &rgb[1], &rgb[2]);
            for (std::uint8_t& c : rgb)
                if (c > 0) --c;
            setPaletteEntry(std::uint8_t(index), rgb[0], rgb[1], rgb[2]);
        }
        delayMs(10);
    }
    fillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
}
