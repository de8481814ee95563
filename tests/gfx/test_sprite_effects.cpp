// SPDX-License-Identifier: MIT
// The sprite effects: the save-draw-restore pair on the screen, the sine-wave rows into the
// draw target and into a buffer, the scaled draw and its lean, and callers off the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "display/display.h"
#include "display/primitives.h"
#include "gfx/sprite.h"
#include "gfx/sprite_effects.h"
#include "platform/common/vga_state.h"
#include "support/draw_support.h"

namespace {

// Draws sprites on the emulated screen and compares the resulting bytes with images worked out
// inside the tests. The screen is shared by the tests, so freshScreen has to run before each
// measured draw; it leaves every pixel 0 and sets the guard that screenGuardIntact checks
// afterwards. spriteOf supplies sprites with known pixel values, and rowShifts and scaledRow turn
// drawn pixels back into row offsets and source indices, which are easier to compare than raw
// bytes. The wave tests repeat the draw into a separate FrameBuffer and expect the same picture
// there.
void freshScreen() {
    vgaReset();
    setGraphicsMode();
    setScreenGuard();
}

// A sprite of exactly width*height heap bytes, so that a read past them is caught. Sprite
// blocks are never released, as in the program; a copy is kept reachable for the leak checker.
Sprite spriteOf(int width, int height, const std::vector<std::uint8_t>& pixels, std::uint8_t transparent) {
    // The vector is itself on the heap and not deleted, so no destructor runs at exit and the kept
    // pointers stay reachable through this static.
    static auto* kept = new std::vector<Sprite>;
    Sprite s{};
    // Both sizes pass through std::int8_t, so a width or height above 127 would not arrive as
    // given; the largest used here is 10.
    makeSprite(&s, std::int8_t(width), std::int8_t(height), pixels.data(), transparent);
    // The copy has to be taken after makeSprite, because before that call the pointers in s are
    // still null.
    kept->push_back(s);
    return s;
}

// Pixel values 1, 2, ... row by row; row r of a wave sprite is told apart by its values.
std::vector<std::uint8_t> counting(int count, int first = 1) {
    std::vector<std::uint8_t> v;
    for (int i = 0; i < count; ++i) v.push_back(std::uint8_t(first + i));
    return v;
}

// The shift of each row of a wave drawn at x into `pixels`: where the row's first value is.
std::vector<int> rowShifts(const std::uint8_t* pixels, const Sprite& s, int x, int y) {
    std::vector<int> shifts;
    for (int r = 0; r < s.height; ++r) {
        // At x = 100 a real shift lies between -100 and 219, so -1000 marks a row whose first
        // value is nowhere on its line and makes the comparison fail.
        int found = -1000;
        // The leftmost match is the row's start because each pixel has its own value and the
        // background is 0. In a sprite 3 wide, row 2 starts with the value 7; found in column 101
        // for x = 100, it gives the shift 1.
        for (int col = 0; col < 320; ++col)
            if (pixels[(y + r) * 320 + col] == s.pixels[r * s.width]) {
                found = col - x;
                break;
            }
        shifts.push_back(found);
    }
    return shifts;
}

// The source index shown at target row i of a scaled draw at (x, y), for sprites whose pixel
// value is its index; -1 where the screen still shows the background 254.
std::vector<int> scaledRow(int x, int y, int i, int targetWidth) {
    std::vector<int> row;
    for (int j = 0; j < targetWidth; ++j) {
        std::uint8_t v = screen()->pixels[(y + i) * 320 + x + j];
        // 254 cannot be mistaken for an index: the largest sprite measured this way has 100
        // pixels, so its values end at 99.
        row.push_back(v == 254 ? -1 : v);
    }
    return row;
}

}  // namespace

TEST(SpriteOnScreen, DrawSkipsTransparentPixelsAndRestoreGivesEveryPixelBackEvenAfterTheScreenChanged) {
    freshScreen();
    fillScreenPattern();
    const std::vector<std::uint8_t> before = screenBytes();
    std::vector<std::uint8_t> pixels = counting(20, 100);
    // The transparent value is put at the first pixel, at row 1 column 2 and at the last pixel, so
    // both ends of the sprite's memory are covered.
    pixels[0] = pixels[7] = pixels[19] = 7;
    Sprite s = spriteOf(5, 4, pixels, 7);
    drawSprite(&s, 100, 50);
    EXPECT_EQ(s.lastX, 100);
    EXPECT_EQ(s.lastY, 50);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const int at = (50 + r) * 320 + 100 + c;
            // The save holds the background under each pixel row by row, under the transparent
            // ones as well; the restore after the overwrite further down depends on that.
            EXPECT_EQ(s.saved[r * 5 + c], before[std::size_t(at)]);
            const std::uint8_t want =
                pixels[std::size_t(r * 5 + c)] == 7 ? before[std::size_t(at)] : pixels[std::size_t(r * 5 + c)];
            EXPECT_EQ(screen()->pixels[at], want) << c << "," << r;
        }
    // 20 pixels less the 3 transparent ones. A pattern byte equal to the sprite pixel drawn over
    // it would lower this count too, so the pattern and the values 100 to 119 must stay different
    // here.
    EXPECT_EQ(changedPoints(before).size(), 17u);
    restoreSprite(&s);
    EXPECT_EQ(screenBytes(), before);
    EXPECT_TRUE(screenGuardIntact());
    // Something else drawn over the whole place, under the transparent pixels too: the restore
    // still gives every pixel back.
    drawSprite(&s, 100, 50);
    // A restore that skipped the transparent pixels would leave 250 at the sprite's indices 0, 7
    // and 19.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) screen()->pixels[(50 + r) * 320 + 100 + c] = 250;
    restoreSprite(&s);
    EXPECT_EQ(screenBytes(), before);
}

TEST(SpriteOnScreen, AnAllTransparentSpriteChangesNothingButIsSaved) {
    freshScreen();
    fillScreenPattern();
    const std::vector<std::uint8_t> before = screenBytes();
    Sprite s = spriteOf(3, 2, std::vector<std::uint8_t>(6, 9), 9);
    // Columns 317 to 319 and rows 198 to 199 are covered, so saved[5] belongs to the very last
    // byte of the screen, 199 * 320 + 319 = 63999.
    drawSprite(&s, 317, 198);  // flush with the bottom right corner
    EXPECT_EQ(screenBytes(), before);
    EXPECT_EQ(s.saved[0], before[198 * 320 + 317]);
    EXPECT_EQ(s.saved[5], before[199 * 320 + 319]);
    EXPECT_EQ(s.lastX, 317);
    EXPECT_EQ(s.lastY, 198);
}

TEST(SpriteWave, RowShiftsFollowTheSineOfTheFloatPhase) {
    struct Case {
        const char* what;
        float phase;
        int period, amplitude;
        // The number of shifts also sets the sprite's height, so a case with one shift tests the
        // starting phase alone.
        std::vector<int> shifts;
    };
    // The expected shifts fit amplitude * sin(3 * p / period) cut towards zero, where p starts at
    // the phase and grows by 0.1 a row. In the first case row 4 gives 10 * sin(0.4) = 3.89, so 3.
    // With period 1 and phase 0.5 the rows use sin(1.5), sin(1.8) and sin(2.1), giving 9, 9 and 8.
    // Rounding to nearest or downwards would break the negative cases: -5.5 must become -5 and
    // -0.5 must become 0.
    const Case cases[] = {
        {"the stated wave", 0.0f, 3, 10, {0, 0, 1, 2, 3, 4, 5, 6, 7, 7}},
        {"sine -0.55 truncates towards zero", float(std::asin(-0.55)), 3, 10, {-5}},
        {"negative amplitude", float(std::asin(0.55)), 3, -10, {-5}},
        {"small negative product", -0.05f, 3, 10, {0}},
        {"negative period", 1.0f, -3, 10, {-8}},
        {"period 1 triples the phase", 0.5f, 1, 10, {9, 9, 8}},
        {"amplitude 0", 1.2f, 3, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const int height = int(c.shifts.size());
        // The value 1, the sprite's first pixel, is also its transparent value; rowShifts can find
        // row 0 because the wave draws it all the same.
        Sprite s = spriteOf(3, height, counting(3 * height), 1);
        freshScreen();
        drawSpriteWave(&s, 100, 40, std::int16_t(c.period), std::int16_t(c.amplitude), c.phase);
        EXPECT_EQ(rowShifts(screen()->pixels, s, 100, 40), c.shifts) << c.what;
        // No sprite value is 0 and each row has its own screen line, so each of the 3 * height
        // pixels must show up as a change.
        EXPECT_EQ(changedPoints(std::vector<std::uint8_t>(kScreenBytes, 0)).size(), std::size_t(3 * height)) << c.what;

        // make_unique value-initialises the buffer, so its background is 0 like that of the fresh
        // screen and the two can be compared whole.
        auto buffer = std::make_unique<FrameBuffer>();
        drawSpriteWaveTo(&s, 100, 40, std::int16_t(c.period), std::int16_t(c.amplitude), c.phase, buffer.get());
        EXPECT_EQ(rowShifts(buffer->pixels, s, 100, 40), c.shifts) << c.what << " (into a buffer)";
        EXPECT_EQ(std::vector<std::uint8_t>(buffer->pixels, buffer->pixels + kScreenBytes), screenBytes()) << c.what;
    }
}

TEST(SpriteWave, DrawsEveryPixelTheTransparentOnesToo) {
    freshScreen();
    fillScreenPattern();
    std::vector<std::uint8_t> pixels = {5, 5, 6, 5, 6, 6};
    Sprite s = spriteOf(3, 2, pixels, 5);
    // Amplitude 0 leaves both rows unshifted, so each pixel has a known place, and the three
    // pixels with the transparent value 5 must replace the pattern like the others.
    drawSpriteWave(&s, 10, 10, 3, 0, 0.0f);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(screen()->pixels[(10 + r) * 320 + 10 + c], pixels[std::size_t(r * 3 + c)]);
}

TEST(SpriteScaled, SourceIndicesFollowTheFloatSteps) {
    struct Case {
        int width, height, targetWidth, targetHeight;
        std::vector<std::vector<int>> rows;  // the first rows of the target
    };
    // Going from 2 to 4 the step is 0.5: the positions 0, 0.5, 1, 1.5 are cut to 0, 0, 1, 1, and
    // the third row uses source row 1 with indices 2 and 3. Going from 4 to 2 the step is 2, which
    // gives columns 0 and 2 of rows 0 and 2. In the case from 10 to 30 the running float sum is
    // just below 3 at the tenth pixel, so index 2 appears four times.
    const Case cases[] = {
        {2, 2, 4, 4, {{0, 0, 1, 1}, {0, 0, 1, 1}, {2, 2, 3, 3}, {2, 2, 3, 3}}},
        {4, 4, 2, 2, {{0, 2}, {8, 10}}},
        {3,
         3,
         7,
         7,
         {{0, 0, 0, 1, 1, 2, 2},
          {0, 0, 0, 1, 1, 2, 2},
          {0, 0, 0, 1, 1, 2, 2},
          {3, 3, 3, 4, 4, 5, 5},
          {3, 3, 3, 4, 4, 5, 5},
          {6, 6, 6, 7, 7, 8, 8},
          {6, 6, 6, 7, 7, 8, 8}}},
        // 1/3 as a float: each row's wrap comes one pixel later, so the image leans right.
        {10,
         10,
         30,
         30,
         {{0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9},
          {9, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9},
          {9, 9, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9},
          {9,  9,  9,  10, 10, 10, 11, 11, 11, 12, 12, 12, 12, 13, 13,
           13, 14, 14, 15, 15, 15, 16, 16, 16, 17, 17, 17, 18, 18, 18},
          {19, 19, 19, 19, 10, 10, 10, 11, 11, 11, 12, 12, 12, 12, 13,
           13, 13, 14, 14, 15, 15, 15, 16, 16, 16, 17, 17, 17, 18, 18}}},
    };
    for (const Case& c : cases) {
        // Counting from 0 makes each pixel's value its own index, and 255 is not among them, so
        // the whole sprite is opaque.
        Sprite s = spriteOf(c.width, c.height, counting(c.width * c.height, 0), 255);
        freshScreen();
        // The background has to be set after freshScreen, which would clear it again, and must be
        // a value that is no source index.
        clearScreen(254);
        drawSpriteScaled(&s, 50, 20, std::int16_t(c.targetWidth), std::int16_t(c.targetHeight));
        // Just the listed rows are compared: all of them in the small cases, the first five of 30
        // in the largest.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(scaledRow(50, 20, int(i), c.targetWidth), c.rows[i])
                << c.width << "x" << c.height << " to " << c.targetWidth << "x" << c.targetHeight << ", row " << i;
        // Nothing outside the target rectangle.
        int outside = 0;
        // Sprite values stay below 100, so each pixel drawn over the 254 background counts as
        // changed, wherever it lands.
        for (auto [x, y] : changedPoints(std::vector<std::uint8_t>(kScreenBytes, 254)))
            outside += x < 50 || x >= 50 + c.targetWidth || y < 20 || y >= 20 + c.targetHeight;
        EXPECT_EQ(outside, 0);
        EXPECT_TRUE(screenGuardIntact());
    }
}

TEST(SpriteScaled, TransparentPixelsLeaveTheTargetUnchanged) {
    freshScreen();
    fillScreenPattern();
    const std::vector<std::uint8_t> before = screenBytes();
    Sprite s = spriteOf(2, 2, {3, 8, 8, 3}, 8);
    drawSpriteScaled(&s, 10, 10, 4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int at = (10 + i) * 320 + 10 + j;
            // Each source pixel becomes a 2x2 block, and the opaque value 3 sits at top left and
            // bottom right. Row 0, column 3 comes from source index 1, the transparent 8, so the
            // background must remain there.
            const bool opaque = (i < 2) == (j < 2);
            EXPECT_EQ(screen()->pixels[at], opaque ? 3 : before[std::size_t(at)]) << j << "," << i;
        }
}

TEST(SpriteEffectsOffThePicture, KeepOnlyThePointsInsideIt) {
    // A 6x4 sprite of values 1..24 with 24 transparent: what each effect leaves inside the
    // picture is compared with the same draw well inside it, moved and cut.
    struct Case {
        const char* what;
        int x, y;
    };
    const Case cases[] = {{"left", -3, 10},
                          {"top", 10, -2},
                          {"right", 317, 10},
                          {"bottom", 10, 198},
                          {"corner", 316, 197},
                          {"far away", 400, 300},
                          {"most negative", -32768, -32768}};
    // One sprite serves all the cases, so its save area still holds the previous case's background
    // when the next draw begins.
    Sprite s = spriteOf(6, 4, counting(24), 24);
    for (const Case& c : cases) {
        freshScreen();
        fillScreenPattern();
        const std::vector<std::uint8_t> before = screenBytes();
        drawSprite(&s, std::int16_t(c.x), std::int16_t(c.y));
        std::vector<std::uint8_t> want = before;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 6; ++col) {
                const int x = c.x + col, y = c.y + r;
                const bool inside = x >= 0 && x < 320 && y >= 0 && y < 200;
                // Points off the picture must be saved as 0, not left as they were. In the second
                // case rows 0 and 1 are above the screen, while the first case had put background
                // bytes in their columns 3 to 5.
                EXPECT_EQ(s.saved[r * 6 + col], inside ? before[std::size_t(y * 320 + x)] : 0) << c.what;
                if (inside && s.pixels[r * 6 + col] != 24) want[std::size_t(y * 320 + x)] = s.pixels[r * 6 + col];
            }
        EXPECT_EQ(screenBytes(), want) << c.what;
        restoreSprite(&s);
        EXPECT_EQ(screenBytes(), before) << c.what;

        // The wave of rows shifted by 0..7 and the 2x scaled image, cut the same way.
        freshScreen();
        drawSpriteWave(&s, std::int16_t(c.x), std::int16_t(c.y), 3, 10, 0.0f);
        auto buffer = std::make_unique<FrameBuffer>();
        drawSpriteWaveTo(&s, std::int16_t(c.x), std::int16_t(c.y), 3, 10, 0.0f, buffer.get());
        // These are the first four shifts for phase 0, period 3 and amplitude 10, so they must
        // change along with the arguments above. At x = 317 the last row starts in column 319 and
        // keeps a single pixel.
        const int shifts[] = {0, 0, 1, 2};
        std::vector<std::uint8_t> wave(kScreenBytes, 0);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 6; ++col) {
                const int x = c.x + shifts[r] + col, y = c.y + r;
                // There is no test for the value 24 here, unlike in the scaled image below,
                // because the wave draws transparent pixels too.
                if (x >= 0 && x < 320 && y >= 0 && y < 200) wave[std::size_t(y * 320 + x)] = s.pixels[r * 6 + col];
            }
        EXPECT_EQ(screenBytes(), wave) << c.what;
        EXPECT_EQ(std::vector<std::uint8_t>(buffer->pixels, buffer->pixels + kScreenBytes), wave) << c.what;

        freshScreen();
        drawSpriteScaled(&s, std::int16_t(c.x), std::int16_t(c.y), 12, 8);
        std::vector<std::uint8_t> scaled(kScreenBytes, 0);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 12; ++j) {
                const int x = c.x + j, y = c.y + i;
                // The step of 0.5 is exact in a float, so integer halves give the source pixel
                // without any lean: row 3, column 7 takes index 1 * 6 + 3 = 9, whose value is 10.
                const std::uint8_t p = s.pixels[(i / 2) * 6 + j / 2];
                if (x >= 0 && x < 320 && y >= 0 && y < 200 && p != 24) scaled[std::size_t(y * 320 + x)] = p;
            }
        EXPECT_EQ(screenBytes(), scaled) << c.what;
        EXPECT_TRUE(screenGuardIntact()) << c.what;
    }
}

TEST(SpriteEffectsBeyondTheirLimits, DrawNothingRatherThanReadOrWriteOutside) {
    // The values 1 to 12 are all opaque and not 0, so a stray pixel would stand out against the
    // empty screen or buffer.
    Sprite s = spriteOf(4, 3, counting(12), 0);
    Sprite noColumns = spriteOf(0, 5, {}, 0);
    Sprite noRows = spriteOf(5, 0, {}, 0);
    struct Case {
        const char* what;
        std::function<void(FrameBuffer*)> draw;
    };
    const Case cases[] = {
        {"wave with period 0",
         [&](FrameBuffer* b) {
             // With the phase divided by the period, phase 0 gives 0 / 0, which is not a number,
             // and phase 1 gives an infinity; both are tried.
             drawSpriteWave(&s, 100, 100, 0, 10, 0.0f);
             drawSpriteWave(&s, 100, 100, 0, 10, 1.0f);
             drawSpriteWaveTo(&s, 100, 100, 0, 10, 0.0f, b);
             drawSpriteWaveTo(&s, 100, 100, 0, 10, 1.0f, b);
         }},
        {"wave with a phase that is not a number",
         [&](FrameBuffer* b) {
             // The sine of an infinity is not a number either, and C++ leaves the conversion of
             // such a value to an integer undefined, so no shift can be formed.
             drawSpriteWave(&s, 100, 100, 3, 10, NAN);
             drawSpriteWaveTo(&s, 100, 100, 3, 10, INFINITY, b);
         }},
        {"wave shifted far off the picture",
         [&](FrameBuffer* b) {
             // sin(1.5) * 32767 is about 32684, which puts the first row near column 65451. That
             // is beyond 16 bits, so the sum needs a wider type.
             drawSpriteWave(&s, 32767, 100, 1, 32767, 0.5f);
             drawSpriteWaveTo(&s, 32767, 100, 1, 32767, 0.5f, b);
             drawSpriteWave(&s, -32768, 100, 1, -32768, 0.5f);
             drawSpriteWaveTo(&s, -32768, 100, 1, -32768, 0.5f, b);
         }},
        {"scaled to nothing",
         [&](FrameBuffer*) {
             drawSpriteScaled(&s, 10, 10, 0, 5);
             drawSpriteScaled(&s, 10, 10, 5, 0);
             drawSpriteScaled(&s, 10, 10, -3, -3);
         }},
        {"scaled from a sprite without pixels",
         [&](FrameBuffer*) {
             drawSpriteScaled(&noColumns, 10, 10, 8, 8);
             drawSpriteScaled(&noRows, 10, 10, 8, 8);
         }},
        {"scaled far off the picture",
         [&](FrameBuffer*) {
             // Position plus size reaches 65534, past the 16-bit range; the second image ends near
             // -32568, still far left of and above the picture.
             drawSpriteScaled(&s, 32767, 32767, 32767, 32767);
             drawSpriteScaled(&s, -32768, -32768, 200, 200);
         }},
    };
    for (const Case& c : cases) {
        freshScreen();
        auto buffer = std::make_unique<FrameBuffer>();
        c.draw(buffer.get());
        EXPECT_EQ(screenBytes(), std::vector<std::uint8_t>(kScreenBytes, 0)) << c.what;
        // The buffer is checked in the scaled cases too, although their draws do not receive it.
        EXPECT_EQ(std::vector<std::uint8_t>(buffer->pixels, buffer->pixels + kScreenBytes),
                  std::vector<std::uint8_t>(kScreenBytes, 0))
            << c.what;
        EXPECT_TRUE(screenGuardIntact()) << c.what;
    }
}

TEST(SpriteEffectsBeyondTheirLimits, AHugeScaledImageIsCutToThePicture) {
    freshScreen();
    Sprite s = spriteOf(1, 1, {1}, 0);
    drawSpriteScaled(&s, 0, 0, 640, 400);
    // The image is twice the screen's size each way, so every screen pixel must hold the 1. ASSERT
    // stops at the first wrong pixel instead of reporting up to 64000 of them.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(screen()->pixels[y * 320 + x], 1) << x << "," << y;
    EXPECT_TRUE(screenGuardIntact());
}
