// SPDX-License-Identifier: MIT
// "font.sci" missing, empty, short, oversized or random, as drawText and scrollText read it: the
// glyphs are the file's bytes where it has them and zero past its end; a missing file gives the
// message, a key, and the end (drawText) or a return of 1 in text mode (scrollText).
#include <gtest/gtest.h>

#include "display/display.h"
#include "gfx/font_text.h"
#include "hardening_data.h"
#include "platform/services.h"

namespace {

// "A" drawn at (0, 0), then 20 scroller steps over "B": both from the font as the file gives it.
int drawAndScroll() {
    setGraphicsMode();
    drawText(0, 0, "A", 1);
    scrollText("B", 1, 1);
    for (int i = 0; i < 20; ++i) scrollText("B", 1, 0);
    return 0;
}

// A scroller step with no font: 10 + its result, to tell it from an ending.
int scrollOnce() {
    setGraphicsMode();
    return 10 + scrollText("B", 1, 0);
}

// The atlas byte at (column, row) as the file gives it: 0 past its end.
std::uint8_t atlasByte(const std::vector<std::uint8_t>& file, int column, int row) {
    std::size_t at = 778 + std::size_t(row) * 320 + std::size_t(column);
    return at < file.size() ? file[at] : 0;
}

TEST(FontFile, AnyContentDrawsItsOwnBytesAndNothingPastItsEnd) {
    for (Damage d : {Damage::empty, Damage::shortened, Damage::oversized, Damage::random}) {
        SCOPED_TRACE(damageName(d));
        std::string dir = hardeningDataDir({"font.sci"});
        // Cut inside glyph row 3, so that the short file ends in the middle of "A".
        std::vector<std::uint8_t> font = damaged(dataFileBytes("font.sci"), d, 778 + 3 * 320 + 5);
        writeBytes(dir + "/font.sci", font);
        RunResult r = runIsolated(drawAndScroll, VirtualConfig{}, dir);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_TRUE(consoleTexts(r).empty());
        for (int row = 0; row < 20; ++row)
            for (int k = 0; k < 17; ++k)
                ASSERT_EQ(r.screen[std::size_t(row * 320 + k)], atlasByte(font, k, row)) << "A at " << k << "," << row;
        // The scroller fed in columns 0..16 of "B" (atlas column 16 on) and then stopped: the
        // last 17 columns of its strip hold them.
        for (int row = 0; row < 20; ++row)
            for (int k = 0; k < 17; ++k)
                ASSERT_EQ(r.screen[std::size_t((179 + row) * 320 + 303 + k)], atlasByte(font, 16 + k, row))
                    << "B at " << k << "," << row;
    }
}

TEST(FontFile, MissingEndsDrawTextAfterAKeyAndLetsTheScrollerGoOn) {
    std::string dir = hardeningDataDir({"font.sci"});
    VirtualConfig withKey;
    withKey.keys = {keyAt(500)};
    RunResult text = runIsolated(drawAndScroll, withKey, dir);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.mode, 3);
    EXPECT_EQ(consoleTexts(text), std::vector<std::string>{"Kan inte öppna font filen Tryck en knapp!"});
    EXPECT_GE(findLine(text, "keyread"), 0);

    RunResult scroll = runIsolated(scrollOnce, withKey, dir);
    EXPECT_EQ(scroll.status, 11) << "the step returns 1 and the program goes on";
    EXPECT_EQ(scroll.mode, 3);
    EXPECT_EQ(consoleTexts(scroll), std::vector<std::string>{"Kan inte öppna font filen Tryck en knapp!"});
}

}  // namespace
