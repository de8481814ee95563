// SPDX-License-Identifier: MIT
// The drawing primitives on the virtual VGA: the line rule, outlines, fills, clearing, reading a
// pixel back, the fade, and points outside the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "display/display.h"
#include "display/primitives.h"
#include "platform/common/vga_state.h"
#include "support/draw_support.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// A black graphics screen with the guard set past its end.
void freshScreen() {
    vgaReset();
    setGraphicsMode();
    setScreenGuard();
}

Points sorted(Points p) {
    std::sort(p.begin(), p.end());
    return p;
}

// The points stored by `draw` on a black screen, in colour 9, and nothing past the screen.
template <typename Draw>
Points drawnBy(Draw draw) {
    freshScreen();
    // The snapshot of the black screen is what changedPoints compares with, so a point shows up
    // only if its colour is not 0. Shapes are therefore drawn in 9.
    std::vector<std::uint8_t> before = screenBytes();
    draw();
    EXPECT_TRUE(screenGuardIntact());
    Points changed = changedPoints(before);
    for (auto [x, y] : changed) EXPECT_EQ(screen()->pixels[x + 320 * y], 9);
    // Sorting makes the comparison independent of drawing order. A point stored twice appears
    // once, so repeated stores go unnoticed.
    return sorted(changed);
}

Points rectOutline(int left, int top, int right, int bottom) {
    // The set drops the corners that two sides share and collapses flat shapes: (3, 9) to (8, 9)
    // gives 6 points, not 12 or more. It iterates by x, then y, the same order that sorted
    // produces.
    std::set<std::pair<int, int>> s;
    for (int x = left; x <= right; ++x) s.insert({x, top}), s.insert({x, bottom});
    for (int y = top; y <= bottom; ++y) s.insert({left, y}), s.insert({right, y});
    return {s.begin(), s.end()};
}

// Both corners are included, so block(300, 150, 319, 199) holds 20 * 50 = 1000 points.
Points block(int left, int top, int right, int bottom) {
    Points p;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y) p.push_back({x, y});
    return sorted(p);
}

// Two corners (or end points) given to an operation that draws between them, and the points it
// must store.
struct CornerCase {
    std::int16_t x1, y1, x2, y2;
    Points points;
};

using CornerOperation = void (*)(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t);

void expectEachDraws(CornerOperation operation, const std::vector<CornerCase>& cases) {
    for (const CornerCase& c : cases) {
        // The end points are passed on in the order given, because the result of a line can depend
        // on it. The 9 must match the colour that drawnBy checks.
        Points got = drawnBy([&] { operation(c.x1, c.y1, c.x2, c.y2, 9); });
        EXPECT_EQ(got, sorted(c.points)) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

}  // namespace

TEST(DrawLine, StoresThePointsOfTheRuleFromTheFirstEndPoint) {
    // A tie between two rows or columns goes towards the second end point. From (0, 0) to (4, 1),
    // x = 2 lies exactly half a row down and gets row 1; in the other direction the same column
    // gets row 0. That is why both directions are listed with different points.
    expectEachDraws(drawLine, {
                                  {7, 7, 7, 7, {{7, 7}}},
                                  {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
                                  {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
                                  {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
                                  {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
                                  {1, 4, 0, 0, {{1, 4}, {1, 3}, {0, 2}, {0, 1}, {0, 0}}},
                                  {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
                                  {13, 10, 10, 13, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
                                  {5, 7, 1, 7, {{5, 7}, {4, 7}, {3, 7}, {2, 7}, {1, 7}}},
                                  {3, 2, 3, 6, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
                                  {319, 199, 319, 196, {{319, 199}, {319, 198}, {319, 197}, {319, 196}}},
                              });
}

TEST(DrawLine, AcrossThePictureHasOnePixelPerMajorStepAndEndsOnTheSecondPoint) {
    Points got = drawnBy([] { drawLine(0, 0, 319, 199, 9); });
    // 320 points in 320 different columns leave exactly one per column, x being the major axis
    // with 319 steps against 199.
    EXPECT_EQ(got.size(), 320u);
    std::set<int> columns;
    for (auto [x, y] : got) columns.insert(x);
    EXPECT_EQ(columns.size(), 320u);
    EXPECT_EQ(screen()->pixels[319 + 320 * 199], 9);
}

TEST(DrawRect, DrawsTheOutlineWhateverTheCornerOrder) {
    // The corners come in swapped on both axes or on one, while the expected outline is built from
    // ordered corners, since rectOutline's loops need left <= right and top <= bottom.
    expectEachDraws(drawRect, {
                                  {10, 5, 30, 20, rectOutline(10, 5, 30, 20)},
                                  {30, 20, 10, 5, rectOutline(10, 5, 30, 20)},
                                  {30, 5, 10, 20, rectOutline(10, 5, 30, 20)},
                                  {7, 7, 7, 7, {{7, 7}}},
                                  {3, 9, 8, 9, rectOutline(3, 9, 8, 9)},
                                  // Row offsets past 32767: the whole picture's border.
                                  {319, 199, 0, 0, rectOutline(0, 0, 319, 199)},
                                  {0, 150, 319, 199, rectOutline(0, 150, 319, 199)},
                              });
}

TEST(FillRect, FillsEdgesIncludedWhateverTheCornerOrder) {
    // Corners (20, 30) and (12, 25) must give 9 columns by 6 rows, 54 points, because both edges
    // count.
    expectEachDraws(fillRect, {
                                  {10, 0, 0, 0, block(0, 0, 10, 0)},
                                  {5, 5, 5, 5, {{5, 5}}},
                                  {20, 30, 12, 25, block(12, 25, 20, 30)},
                                  {319, 199, 300, 150, block(300, 150, 319, 199)},
                                  {0, 199, 319, 199, block(0, 199, 319, 199)},
                              });
}

TEST(ClearScreen, SetsEveryByteOfTheScreenAndNothingPastIt) {
    freshScreen();
    // With a pattern underneath instead of black, the check depends on clearScreen having
    // overwritten the old contents.
    fillScreenPattern();
    clearScreen(7);
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(screen()->pixels[i], 7) << i;
    EXPECT_TRUE(screenGuardIntact());
}

TEST(GetPixel, ReadsBackWhatPutPixelStored) {
    freshScreen();
    struct Case {
        std::int16_t x, y;
        std::uint8_t colour;
    };
    // The four corners include the last byte of the picture, 319 + 320 * 199 = 63999. The colours
    // include both ends of the byte range, 0 and 255.
    const Case cases[] = {{0, 0, 1}, {319, 0, 2}, {0, 199, 3}, {319, 199, 4}, {160, 100, 255}, {17, 103, 0}};
    fillScreenPattern();
    for (const Case& c : cases) {
        putPixel(c.x, c.y, c.colour);
        // 77 is none of the colours used, so a getPixel that leaves its output untouched fails.
        std::uint8_t got = 77;
        getPixel(c.x, c.y, &got);
        EXPECT_EQ(got, c.colour) << c.x << "," << c.y;
        EXPECT_EQ(screen()->pixels[c.x + 320 * c.y], c.colour);
    }
}

TEST(FadeToBlack, EachComponentLosesOnePerPassThenTheScreenIsCleared) {
    // Every frame shown during the fade still has its pixels: only the colours change.
    struct FrameLog {
        int frames = 0, framesWithOtherPixels = 0;
    } log;
    VirtualConfig config;
    // The callback captures nothing and reaches the log through this pointer, so the log has to
    // outlive the run.
    config.frameContext = &log;
    config.onFrame = [](void* context, const VirtualFrame& frame) {
        auto* l = static_cast<FrameLog*>(context);
        if (frame.mode != kModeGraphics) return;
        ++l->frames;
        // One differing pixel marks the frame, and the break keeps it from being counted twice. A
        // graphics frame shown before clearScreen(9) or after the final clear would count as well.
        for (int i = 0; i < kScreenBytes; ++i)
            if (frame.pixels[i] != 9) {
                ++l->framesWithOtherPixels;
                break;
            }
    };
    bool clearedAfterwards = true;
    int status = onMachine(
        [&] {
            setGraphicsMode();
            // The components start at different heights, so they reach 0 in different passes: 10
            // after pass 10, 63 after pass 63, while 0 has to stay where it is.
            setPaletteEntry(5, 63, 10, 0);
            setPaletteEntry(6, 1, 63, 2);
            clearScreen(9);
            setScreenGuard();
            fadeToBlack();
            // The &= keeps a single mismatch in the flag until it is tested after the run.
            for (int i = 0; i < kScreenBytes; ++i) clearedAfterwards &= screen()->pixels[i] == 0;
        },
        config);
    ASSERT_EQ(status, 0);
    // 64 passes of 10 ms take 640 ms, about 44 refreshes at 70 Hz, so 40 leaves a little room.
    EXPECT_GE(log.frames, 40);
    EXPECT_EQ(log.framesWithOtherPixels, 0);
    EXPECT_TRUE(clearedAfterwards);
    EXPECT_TRUE(screenGuardIntact());
    for (int i = 0; i < 768; ++i) ASSERT_EQ(vga.dac[i / 3][i % 3], 0) << "DAC byte " << i;

    const auto& trace = virtualTrace();
    std::vector<std::string> entry5, entry6;
    int delays = 0, entriesBeforeFirstDelay = 0;
    for (const std::string& line : trace) {
        // Drops the time in front of the first space. In a line without a space, npos + 1 wraps to
        // 0 and the whole line is kept.
        std::string event = line.substr(line.find(' ') + 1);
        if (event == "delay 10") ++delays;
        // Stopping at the first delay limits the count to the set-up and the first pass, as each
        // pass is followed by one delay.
        if (event.rfind("entry ", 0) == 0 && delays == 0) ++entriesBeforeFirstDelay;
        // The space after the number keeps entries 50 to 59 out.
        if (event.rfind("entry 5 ", 0) == 0) entry5.push_back(event);
        if (event.rfind("entry 6 ", 0) == 0) entry6.push_back(event);
    }
    // 63 passes already bring the brightest component to 0; the 64th writes zeros again, which
    // entry5[64] confirms below.
    EXPECT_EQ(delays, 64);
    EXPECT_EQ(entriesBeforeFirstDelay, 2 + 256);  // the two set-up entries, then one pass
    // entry5[0] is the set-up; entry5[k] is the value after pass k.
    ASSERT_EQ(entry5.size(), 65u);
    EXPECT_EQ(entry5[1], "entry 5 62 9 0");
    EXPECT_EQ(entry5[10], "entry 5 53 0 0");
    EXPECT_EQ(entry5[62], "entry 5 1 0 0");
    EXPECT_EQ(entry5[63], "entry 5 0 0 0");
    EXPECT_EQ(entry5[64], "entry 5 0 0 0");
    // Entry 6 starts at 1, 63, 2. Its first component reaches 0 in pass 1 and must stay there in
    // pass 2 instead of wrapping round.
    EXPECT_EQ(entry6[1], "entry 6 0 62 1");
    EXPECT_EQ(entry6[2], "entry 6 0 61 0");
    EXPECT_GE(virtualNowNs(), 640LL * 1000000);
}

TEST(PixelsOutsideThePicture, AreDroppedAndReadAsZero) {
    struct Case {
        int x, y;
    };
    // Each of these would wrap into the picture, or past its end, in 16-bit offsets.
    const Case cases[] = {{-1, 0}, {320, 0},   {0, -1},    {0, 200},         {319, 200},     {100, 204},
                          {-1, 1}, {32767, 0}, {0, 32767}, {-32768, -32768}, {32767, 32767}, {415, 2}};
    // For example, (415, 2) has offset 415 + 640 = 1055, which is column 95 of row 3, and (319,
    // 200) has 64319, past the 64000 bytes of the picture. The comparison of the whole screen
    // catches the first kind, the guard the second.
    for (const Case& c : cases) {
        freshScreen();
        fillScreenPattern();
        std::vector<std::uint8_t> before = screenBytes();
        putPixel(std::int16_t(c.x), std::int16_t(c.y), 9);
        EXPECT_EQ(screenBytes(), before) << c.x << "," << c.y;
        EXPECT_TRUE(screenGuardIntact()) << c.x << "," << c.y;
        std::uint8_t got = 77;
        getPixel(std::int16_t(c.x), std::int16_t(c.y), &got);
        EXPECT_EQ(got, 0) << c.x << "," << c.y;
    }
}

TEST(ShapesOutsideThePicture, KeepOnlyTheirPointsInsideIt) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        Points points;
    };
    // Both differences of the line from (-50, -50) to (249, 249) are 299, so it passes through
    // every (t, t), and rows 0 to 199 remain.
    Points diagonal;
    for (int t = 0; t < 200; ++t) diagonal.push_back({t, t});
    Points row100 = block(0, 100, 319, 100);
    // Two rows joined end to end are not in x, then y order, which needs (0, 5), (0, 150), (1, 5)
    // and so on. The final comparison does not sort the expected points, so each list has to be in
    // order already.
    Points rows5and150 = sorted([] {
        Points p = block(0, 5, 319, 5);
        Points q = block(0, 150, 319, 150);
        p.insert(p.end(), q.begin(), q.end());
        return p;
    }());
    // The line from -30000 to 30000 spans 60000, more than a signed 16-bit difference can hold,
    // and is expected to store nothing. The outline from (-10, 5) to (329, 150) keeps only its two
    // rows, as both its sides lie off the picture.
    const Case cases[] = {
        {"line through the picture", [] { drawLine(-50, -50, 249, 249, 9); }, diagonal},
        {"row past both sides", [] { drawLine(-5, 100, 324, 100, 9); }, row100},
        {"line wholly below", [] { drawLine(0, 200, 319, 260, 9); }, {}},
        {"line with 16-bit differences", [] { drawLine(-30000, 10, 30000, 10, 9); }, {}},
        {"outline around the picture", [] { drawRect(-10, -10, 329, 209, 9); }, {}},
        {"outline with sides off the picture", [] { drawRect(-10, 5, 329, 150, 9); }, rows5and150},
        {"outline below the picture", [] { drawRect(10, 200, 20, 204, 9); }, {}},
        {"fill over the picture", [] { fillRect(-100, -100, 400, 400, 9); }, block(0, 0, 319, 199)},
        {"fill past the bottom right", [] { fillRect(300, 190, 400, 250, 9); }, block(300, 190, 319, 199)},
        {"fill left of the picture", [] { fillRect(-20, 10, -1, 12, 9); }, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(drawnBy(c.draw), c.points) << c.what;
}
