// SPDX-License-Identifier: MIT
// Fuzz target: a "font.sci" of any content read by drawText and scrollText, every glyph drawn
// and scrolled, at places on and off the picture.
#include <cstdint>
#include <cstring>

#include "display/display.h"
#include "fuzz_file_target.h"
#include "gfx/font_text.h"

namespace {

// Every character with a glyph, then bytes without one.
const char kAllGlyphs[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8F\x8E\x99"
    "0123456789-!?.,@\"():* ";
const char kNoGlyphs[] = "az\xC5\x01\xFF";

int drawAndScroll() {
    scrollFontLoaded = false;
    textFontLoaded = false;
    setGraphicsMode();
    const auto length = std::int16_t(std::strlen(kAllGlyphs));
    drawText(0, 0, kAllGlyphs, length);
    drawText(0, 180, kAllGlyphs, 18);
    drawText(-40, -10, kAllGlyphs, length);
    drawText(300, 190, kAllGlyphs, length);
    drawText(0, 0, kNoGlyphs, 5);
    scrollText(kAllGlyphs, length, 1);
    for (int step = 0; step < 20; ++step) scrollText(kAllGlyphs + 26, 4, 0);
    scrollText(kNoGlyphs, 5, 1);
    for (int step = 0; step < 8; ++step) scrollText(kNoGlyphs, 5, 0);
    return 0;
}

}  // namespace

const FileFuzzTarget kFileFuzzTarget{"font.sci", drawAndScroll, nullptr, -1, 0, nullptr};
