// SPDX-License-Identifier: MIT
// The bitmap font: loading the atlases, the scroller's steps and returns, the text writer and
// its glyph map, and the missing font, all on a fixture font whose bytes tell where they lie.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>

#include "display/display.h"
#include "gfx/font_text.h"
#include "platform/common/vga_state.h"
#include "support/draw_support.h"
#include "support/isolated_run.h"

namespace {

// Most tests draw into the in-process screen and compare all its bytes with a picture worked out
// from the fixture font by afterScrollStep or putGlyph. Tests that need keys, files or block moves
// traced run on the virtual machine instead and read its event trace. The text writer and the
// scroller keep separate atlases and loaded flags, and the scroller also keeps its place in global
// variables, so the fixture resets that state before each test. The path where drawText ends the
// program runs isolated.
const char kMessage[] = "Kan inte \x94ppna font filen Tryck en knapp!";
// The screen holds ö as the CP437 byte 0x94, while the trace shows it as the UTF-8 pair C3 B6.
const char kMessageShown[] = "console \"Kan inte \xc3\xb6ppna font filen Tryck en knapp!\"";

// Each test runs in a folder of its own: with the fixture font, or without any.
class FontText : public ::testing::Test {
protected:
    // The starting folder is saved first so that TearDown can return to it. The guard is set last,
    // after the mode switch, so that it covers only what the test itself draws.
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        home = cwd;
        withFont = emptyDir();
        writeFontFixture(withFont + "/font.sci");
        withoutFont = emptyDir();
        enter(withFont);
        resetFontState();
        vgaReset();
        setGraphicsMode();
        setScreenGuard();
    }
    void TearDown() override {
        if (inProcessScreen) {
            EXPECT_TRUE(screenGuardIntact());
        }
        enter(home);
    }
    // Returns void because ASSERT_EQ needs that in the function that uses it.
    static void enter(const std::string& dir) { ASSERT_EQ(chdir(dir.c_str()), 0) << dir; }

    std::string home, withFont, withoutFont;
    bool inProcessScreen = true;  // false once a test has run the machine, which resets the screen
};

// The 20 atlas bytes of atlas column `column` from row `band` down.
std::vector<std::uint8_t> atlasColumn(int column, int band) {
    std::vector<std::uint8_t> c;
    for (int i = 0; i < 20; ++i) c.push_back(fixtureAtlasByte(column, band + i));
    return c;
}

// What one scroller step makes of `before` when it feeds in `column`.
std::vector<std::uint8_t> afterScrollStep(const std::vector<std::uint8_t>& before,
                                          const std::vector<std::uint8_t>& column) {
    std::vector<std::uint8_t> after = before;
    // The strip is rows 179 to 198: 179 * 320 = 57280 and 198 * 320 + 319 = 63679. Moving it as
    // one block puts the first byte of the next row at each right edge, and the last byte comes
    // from row 199. The new column then covers those edge bytes at x = 319.
    for (int o = 57280; o <= 63679; ++o) after[std::size_t(o)] = before[std::size_t(o + 1)];
    for (int i = 0; i < 20; ++i) after[std::size_t(319 + 320 * (179 + i))] = column[std::size_t(i)];
    return after;
}

// `before` with a glyph's 17 columns from atlas column `first` of `band` at (x, y); a space
// (`first` < 0) takes atlas column 0 for all of them.
void putGlyph(std::vector<std::uint8_t>& screenBytes, int x, int y, int band, int first) {
    // A glyph is 17 columns wide but glyphs start 16 apart in the atlas, so neighbours share a
    // column. Nothing is clipped here, so the caller must choose a place where the whole glyph
    // fits.
    for (int k = 0; k < 17; ++k)
        for (int r = 0; r < 20; ++r)
            screenBytes[std::size_t(x + k + 320 * (y + r))] = fixtureAtlasByte(first < 0 ? 0 : first + k, band + r);
}

int traceCount(const std::string& event) {
    int n = 0;
    // Counts exact matches only, with the comparison adding 0 or 1 per line; it reads the trace of
    // the machine's latest run.
    for (const std::string& line : virtualTrace()) n += eventOf(line) == event;
    return n;
}

int drawTextWithoutFont() {
    resetFontState();
    setGraphicsMode();
    // With no font file this call ends the program with status 1, so the return below would show
    // up as status 0.
    drawText(0, 0, "A", 1);
    return 0;
}

}  // namespace

TEST_F(FontText, ScrollerFeedsInAThenBOneColumnPerStepOver34Steps) {
    const std::vector<char> text = {'A', 'B'};  // exactly two bytes: nothing past them is read
    fillScreenPattern();
    EXPECT_EQ(scrollText(text.data(), 2, 1), 1);
    // Two glyphs of 17 columns take 34 steps. Step 17 feeds in column 16 as the last of A, and
    // step 18 feeds in column 16 again as the first of B; step 34 reaches column 32.
    for (int step = 1; step <= 34; ++step) {
        // A is atlas columns 0..16 of band 0, B columns 16..32.
        const int column = step <= 17 ? step - 1 : 16 + (step - 18);
        std::vector<std::uint8_t> before = screenBytes();
        std::int16_t result = scrollText(text.data(), 2, 0);
        // Only the step that draws the last column of the last glyph returns 1.
        EXPECT_EQ(result, step == 34 ? 1 : 0) << "step " << step;
        ASSERT_EQ(screenBytes(), afterScrollStep(before, atlasColumn(column, 0))) << "step " << step;
    }
    EXPECT_EQ(scrollCharIndex, 2);
    EXPECT_EQ(scrollColumn, 0);
    // The last 34 columns of the strip now hold A and B side by side.
    EXPECT_EQ(screen()->pixels[286 + 320 * 179], fixtureAtlasByte(0, 0));
    // A's first column came in at x = 319 and the 33 later steps moved it to 286; B's last column
    // has just come in at the edge.
    EXPECT_EQ(screen()->pixels[319 + 320 * 198], fixtureAtlasByte(32, 19));
}

TEST_F(FontText, ResetReturnsOneAndChangesNothingEvenBeforeTheFontIsLoaded) {
    fillScreenPattern();
    std::vector<std::uint8_t> before = screenBytes();
    EXPECT_EQ(scrollText("AB", 2, 1), 1);
    EXPECT_EQ(screenBytes(), before);
    // A reset does not load the font; the first real step does.
    EXPECT_FALSE(scrollFontLoaded);

    // 17 steps finish A and three more feed in columns of B, which leaves index 1 and column 3.
    for (int step = 0; step < 20; ++step) scrollText("AB", 2, 0);
    EXPECT_EQ(scrollCharIndex, 1);
    EXPECT_EQ(scrollColumn, 3);
    before = screenBytes();
    EXPECT_EQ(scrollText("AB", 2, 1), 1);
    EXPECT_EQ(screenBytes(), before);
    EXPECT_EQ(scrollCharIndex, 0);
    EXPECT_EQ(scrollColumn, 0);
    // The step after a reset starts again with A's first column.
    scrollText("AB", 2, 0);
    EXPECT_EQ(screenBytes(), afterScrollStep(before, atlasColumn(0, 0)));
}

TEST_F(FontText, ScrollerSkipsAByteWithoutAGlyphInAStepThatDrawsNothing) {
    struct Case {
        std::vector<char> text;
        // A skipped byte also returns 1, so 1 alone does not mean the end of the text. For '~',
        // 0x01, 'B' the first two steps return 1 and draw nothing, then B starts at atlas column
        // 16.
        std::vector<int> results;  // one per step
        std::vector<int> columns;  // the atlas column fed in per step, -1 for none
    };
    const Case cases[] = {
        {{'a'}, {1}, {-1}},
        {{'a', 'A'}, {1, 0}, {-1, 0}},
        {{'\xc5', 'A'}, {1, 0}, {-1, 0}},  // Å in other code pages, not in CP437
        {{'~', '\x01', 'B'}, {1, 1, 0, 0}, {-1, -1, 16, 17}},
    };
    for (const Case& c : cases) {
        // Both the scroller's place and the screen start afresh, so no case depends on the one
        // before it.
        resetFontState();
        fillScreenPattern();
        const auto length = std::int16_t(c.text.size());
        scrollText(c.text.data(), length, 1);
        for (std::size_t s = 0; s < c.results.size(); ++s) {
            std::vector<std::uint8_t> before = screenBytes();
            EXPECT_EQ(scrollText(c.text.data(), length, 0), c.results[s]) << c.text[0] << " step " << s;
            if (c.columns[s] >= 0)
                EXPECT_EQ(screenBytes(), afterScrollStep(before, atlasColumn(c.columns[s], 0)))
                    << c.text[0] << " step " << s;
            else EXPECT_EQ(screenBytes(), before) << c.text[0] << " step " << s;
        }
    }
    // 'a' alone: one step, and the scroller stands past it.
    resetFontState();
    scrollText("a", 1, 1);
    EXPECT_EQ(scrollText("a", 1, 0), 1);
    // The index moves on although nothing was drawn; otherwise the scroller would stay on this
    // byte for good.
    EXPECT_EQ(scrollCharIndex, 1);
}

TEST_F(FontText, ASpaceIsSeventeenCopiesOfAtlasColumnZero) {
    const std::vector<char> text = {' '};
    scrollText(text.data(), 1, 1);
    for (int step = 1; step <= 17; ++step) {
        std::vector<std::uint8_t> before = screenBytes();
        // A space takes as many steps as a letter, and its last step returns 1.
        EXPECT_EQ(scrollText(text.data(), 1, 0), step == 17 ? 1 : 0);
        ASSERT_EQ(screenBytes(), afterScrollStep(before, atlasColumn(0, 0))) << "step " << step;
    }
}

TEST_F(FontText, ScrollerSteppedPastItsTextDrawsNothing) {
    const std::vector<char> text = {'A'};
    scrollText(text.data(), 1, 1);
    // These steps use up A, so the index already equals the length when the pattern is drawn.
    for (int step = 0; step < 17; ++step) scrollText(text.data(), 1, 0);
    fillScreenPattern();
    std::vector<std::uint8_t> before = screenBytes();
    for (int step = 0; step < 3; ++step) EXPECT_EQ(scrollText(text.data(), 1, 0), 1);
    EXPECT_EQ(screenBytes(), before);
    EXPECT_EQ(scrollCharIndex, 1);
    std::vector<char> none = {'A'};
    EXPECT_EQ(scrollText(none.data(), 0, 1), 1);
    // A length of 0 or below counts as text already finished, so the byte in `none` is not drawn.
    EXPECT_EQ(scrollText(none.data(), 0, 0), 1);
    EXPECT_EQ(scrollText(none.data(), -5, 0), 1);
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(FontText, EachOperationReadsThe25600BytesAfterThePaletteOnce) {
    // The machine resets the screen, so TearDown must not look for the guard.
    inProcessScreen = false;
    int status = onMachine([] {
        resetFontState();
        setGraphicsMode();
        drawText(0, 0, "A", 1);
        drawText(20, 0, "B", 1);
        scrollText("AB", 2, 1);
        scrollText("AB", 2, 0);
        scrollText("AB", 2, 0);
    });
    EXPECT_EQ(status, 0);
    // One open for the text writer's atlas and one for the scroller's; the second drawText and the
    // second step reuse what is loaded.
    EXPECT_EQ(traceCount("open font.sci ok"), 2);
    EXPECT_TRUE(textFontLoaded);
    EXPECT_TRUE(scrollFontLoaded);
    for (int k = 0; k < kFontAtlasBytes; ++k) {
        // The atlas is 320 columns by 80 rows, so k % 320 is the column and k / 320 the row.
        ASSERT_EQ(textFont[k], fixtureAtlasByte(k % 320, k / 320)) << k;
        ASSERT_EQ(scrollFont[k], fixtureAtlasByte(k % 320, k / 320)) << k;
    }
}

TEST_F(FontText, AShortFontFileLeavesTheRestOfTheAtlasAsItWas) {
    struct Case {
        int pixelBytes;
        std::uint8_t earlier;  // what the atlas held before the load
    };
    for (Case c : {Case{100, 0}, Case{100, 0x55}, Case{0, 0x33}, Case{25599, 0x44}}) {
        writeFontFixture(withFont + "/font.sci", c.pixelBytes);
        resetFontState();
        // Filled after the reset, so that the earlier content is known whatever the reset leaves
        // there.
        std::memset(textFont, c.earlier, sizeof textFont);
        // An empty text loads the font without drawing.
        drawText(0, 0, "", 0);
        EXPECT_TRUE(textFontLoaded);
        for (int k = 0; k < kFontAtlasBytes; ++k) {
            // With 25599 bytes only the very last atlas byte keeps 0x44; with 0 bytes the whole
            // atlas keeps 0x33. A short file still counts as loaded.
            std::uint8_t want = k < c.pixelBytes ? fixtureAtlasByte(k % 320, k / 320) : c.earlier;
            ASSERT_EQ(textFont[k], want) << c.pixelBytes << " bytes, atlas byte " << k;
        }
    }
}

TEST_F(FontText, DrawTextPutsGlyphsSideBySideAndStopsAtTheFirstByteWithoutOne) {
    struct Glyph {
        int x, band, first;  // first < 0: the space
    };
    struct Case {
        int x, y;
        const char* text;
        std::vector<Glyph> glyphs;
    };
    // Glyphs advance 17 pixels, so A, B, C and the space start at 0, 17, 34 and 51. The small 'a'
    // has no glyph and ends the drawing there. The second case mixes bands, with digits at row 40
    // and the colon at row 60.
    const Case cases[] = {
        // Columns 0..67 drawn (A, B, C, the space), the rest as it was.
        {0, 0, "ABC abc", {{0, 0, 0}, {17, 0, 16}, {34, 0, 32}, {51, 0, -1}}},
        {40, 30, "3:2", {{40, 40, 48}, {57, 60, 144}, {74, 40, 32}}},
    };
    for (const Case& c : cases) {
        fillScreenPattern();
        std::vector<std::uint8_t> want = screenBytes();
        // The full length is passed, so it is the byte without a glyph that stops the first text,
        // not the count.
        drawText(std::int16_t(c.x), std::int16_t(c.y), c.text, std::int16_t(std::strlen(c.text)));
        for (const Glyph& g : c.glyphs) putGlyph(want, g.x, c.y, g.band, g.first);
        EXPECT_EQ(screenBytes(), want) << c.text;
    }
}

TEST_F(FontText, EveryByteDrawsTheGlyphOfTheMapOrNothing) {
    struct Place {
        int band, first;  // first < 0: the space
    };
    Place map[256];
    bool has[256] = {};
    // Bytes not entered here keep `has` false and must leave the screen as it was.
    auto set = [&](int ch, int band, int first) {
        map[ch] = {band, first};
        has[ch] = true;
    };
    // S starts at 16 * 18 = 288 and ends at column 304, so it still fits the 320 columns. T opens
    // the next band, where the CP437 letters Å, Ä and Ö follow Z.
    for (int ch = 'A'; ch <= 'S'; ++ch) set(ch, 0, 16 * (ch - 'A'));
    for (int ch = 'T'; ch <= 'Z'; ++ch) set(ch, 20, 16 * (ch - 'T'));
    set(0x8F, 20, 112);
    set(0x8E, 20, 128);
    set(0x99, 20, 144);
    for (int ch = '0'; ch <= '9'; ++ch) set(ch, 40, 16 * (ch - '0'));
    const struct {
        char ch;
        int first;
    } band60[] = {{'-', 0},  {'!', 16},  {'?', 32},  {'.', 48},  {',', 64}, {'@', 80},
                  {'"', 96}, {'(', 112}, {')', 128}, {':', 144}, {'*', 160}};
    for (auto p : band60) set(std::uint8_t(p.ch), 60, p.first);
    set(' ', 0, -1);

    for (int ch = 0; ch < 256; ++ch) {
        fillScreenPattern();
        std::vector<std::uint8_t> want = screenBytes();
        // A single char with no closing zero after it, so the writer has to go by the length
        // alone.
        const char byte = char(ch);
        drawText(100, 50, &byte, 1);
        if (has[ch]) putGlyph(want, 100, 50, map[ch].band, map[ch].first);
        ASSERT_EQ(screenBytes(), want) << "byte " << ch;
    }
}

TEST_F(FontText, DrawTextLoadsTheFontEvenForAnEmptyText) {
    fillScreenPattern();
    std::vector<std::uint8_t> before = screenBytes();
    // With length 0 the null text must not be read.
    drawText(0, 0, nullptr, 0);
    EXPECT_TRUE(textFontLoaded);
    EXPECT_FALSE(scrollFontLoaded);
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(FontText, DrawTextOffThePictureKeepsOnlyThePixelsInsideIt) {
    struct Case {
        int x, y;
    };
    // At (310, 190) ten columns and ten rows of A remain. At (-20, -5) A is off the left edge and
    // B shows from its fourth column. At x = 32760 the second glyph would start at 32777, beyond
    // 16 bits, and nothing may appear.
    for (Case c : {Case{310, 190}, Case{-20, -5}, Case{300, 0}, Case{0, 195}, Case{32760, 0}}) {
        fillScreenPattern();
        std::vector<std::uint8_t> want = screenBytes();
        drawText(std::int16_t(c.x), std::int16_t(c.y), "AB", 2);
        // Atlas column 16 is used twice, at k = 16 to end A and at k = 17 to start B.
        for (int k = 0; k < 34; ++k)
            for (int r = 0; r < 20; ++r) {
                const int x = c.x + k, y = c.y + r;
                if (x >= 0 && x < 320 && y >= 0 && y < 200)
                    want[std::size_t(x + 320 * y)] = fixtureAtlasByte(k < 17 ? k : k - 1, r);  // A, then B
            }
        EXPECT_EQ(screenBytes(), want) << c.x << "," << c.y;
    }
}

TEST_F(FontText, MissingFontMakesTheScrollerPrintAndReturnOneAndTryAgain) {
    enter(withoutFont);
    inProcessScreen = false;
    // -1 is neither of the scroller's results, so a call that did not return would be noticed.
    std::int16_t first = -1, second = -1;
    VirtualConfig config;
    // Each failure waits for a key of its own, so two calls need two keys; times are in
    // nanoseconds.
    config.keys = {{1000000, 'x', 0x2D}, {2000000, 'y', 0x15}};
    int status = onMachine(
        [&] {
            resetFontState();
            setGraphicsMode();
            first = scrollText("AB", 2, 0);
            second = scrollText("AB", 2, 0);
        },
        config);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The flag stays false, which is why the second call tries the file again and the trace holds
    // two failed opens.
    EXPECT_FALSE(scrollFontLoaded);
    EXPECT_EQ(scrollCharIndex, 0);
    EXPECT_EQ(vga.mode, kModeText);
    EXPECT_EQ(traceCount("open font.sci failed"), 2);
    EXPECT_EQ(traceCount(kMessageShown), 2);
    // 120 and 121 are the codes of 'x' and 'y', one read per message.
    EXPECT_EQ(traceCount("keyread 120"), 1);
    EXPECT_EQ(traceCount("keyread 121"), 1);
    // The second failure switched to text mode again, which cleared the first message.
    EXPECT_EQ(textRow(vga.text, 0), kMessage);
    EXPECT_EQ(textRow(vga.text, 1), "");
}

TEST_F(FontText, MissingFontEndsDrawTextWithStatusOneAfterAKey) {
    VirtualConfig config;
    config.keys = {{1000000, 'x', 0x2D}};
    // Isolated because the program ends inside drawText, which would otherwise take the test
    // process with it.
    RunResult run = runIsolated(drawTextWithoutFont, config, withoutFont);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.mode, kModeText);
    ASSERT_FALSE(run.textRows.empty());
    EXPECT_EQ(run.textRows[0], kMessage);
    // Palette writes are left out, so the tail below holds only the steps that matter for the
    // order.
    std::vector<std::string> events;
    for (const std::string& line : run.trace)
        if (eventOf(line).rfind("dac ", 0) != 0) events.push_back(eventOf(line));
    // The screen as the program waits for the key, and as it is left at the end.
    const std::string screen = "screen 0 41 \"Kan inte öppna font filen Tryck en knapp!\"";
    // The failed open comes first, then text mode, then the message, since a later mode switch
    // would clear it. The key is read before the exit; 45 is its scan code 0x2D.
    const std::vector<std::string> tail(events.end() - 8, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"open font.sci failed", "mode 03", kMessageShown, screen,
                                              "keypress 120 45", "keyread 120", screen, "exit 1"}));
}

TEST_F(FontText, AScrollerStepMovesTheStripAsOneBlockOf6400Bytes) {
    // The move's last byte is drawn over at once by the new column, so only the move itself
    // tells a strip one byte short.
    inProcessScreen = false;
    VirtualConfig config;
    // Block moves are traced only on request.
    config.traceBlockOperations = true;
    int status = onMachine(
        [] {
            resetFontState();
            setGraphicsMode();
            scrollText("AB", 2, 1);
            for (int step = 0; step < 3; ++step) scrollText("AB", 2, 0);
        },
        config);
    EXPECT_EQ(status, 0);
    std::vector<std::string> moves;
    for (const std::string& line : virtualTrace())
        if (eventOf(line).rfind("copy ", 0) == 0 || eventOf(line).rfind("fill ", 0) == 0)
            moves.push_back(eventOf(line));
    // 20 rows of 320 bytes make 6400, moved once per step. No fill or further copy may appear, not
    // even while the font loads.
    EXPECT_EQ(moves, (std::vector<std::string>{"copy 6400", "copy 6400", "copy 6400"}));
}
