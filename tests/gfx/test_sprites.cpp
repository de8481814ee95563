// SPDX-License-Identifier: MIT
// Sprite files, sprite palettes, sprites from memory, and drawing into buffers with clipping.
#include <gtest/gtest.h>

#include <cstring>

#include "display/display.h"
#include "gfx/sprite.h"
#include "gfx/sprite_draw.h"
#include "platform/common/vga_state.h"
#include "support/isolated_run.h"

namespace {

// Writes small sprite files, loads them and checks the fields, the palette and the pixels, then
// draws sprites into memory buffers and compares every byte. loadFrom is the way in for the file
// tests, while numbered and makeSprite build sprites directly for the drawing tests. A draw stores
// the position and the covered background in the sprite, and restoreSpriteTo uses them, so each
// restore undoes that sprite's latest draw. The buffers are static and keep their contents, so
// each test fills them before drawing.
Sprite loadFrom(const std::vector<std::uint8_t>& bytes, std::uint8_t base, std::uint8_t t = 0) {
    std::string dir = makeDataDir("/nonexistent");
    writeBytes(dir + "/s.spr", bytes);
    Sprite s{};
    s.lastX = 11;
    s.lastY = -4;
    std::string name = dir + "/s.spr";
    loadSprite(&s, name.c_str(), base, t);
    return s;
}

// With base 100 the last two bytes, 1 and 2, load as the pixel values 100 and 101.
const std::vector<std::uint8_t> kTwoPixels = {2, 1, 2, 63, 0, 0, 0, 63, 0, 1, 2};

}  // namespace

TEST(SpriteFiles, TheTwoPixelExampleLoadsAndDrawsAsDescribed) {
    Sprite s = loadFrom(kTwoPixels, 100);
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.height, 1);
    EXPECT_EQ(s.paletteCount, 2);
    EXPECT_EQ(s.pixels[0], 100);
    EXPECT_EQ(s.pixels[1], 101);
    // The transparent argument counts from the base: 0 gives 100 here, and 1 gives 101 in the
    // second load below.
    EXPECT_EQ(s.transparent, 100);
    EXPECT_EQ(s.lastX, 11);  // untouched by the load
    EXPECT_EQ(s.lastY, -4);

    vgaReset();
    setGraphicsMode();
    applySpritePalette(&s);
    std::uint8_t r, g, b;
    getPaletteEntry(100, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{63, 0, 0}));
    getPaletteEntry(101, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 63, 0}));

    static FrameBuffer fb;
    // 7 is neither 100 nor 101, so a pixel left undrawn can be told from both sprite values.
    std::memset(fb.pixels, 7, sizeof fb.pixels);
    drawSpriteTo(&s, 10, 10, &fb);
    EXPECT_EQ(fb.pixels[10 * 320 + 10], 7);  // left pixel transparent
    EXPECT_EQ(fb.pixels[10 * 320 + 11], 101);

    Sprite t = loadFrom(kTwoPixels, 100, 1);
    EXPECT_EQ(t.transparent, 101);
    std::memset(fb.pixels, 7, sizeof fb.pixels);
    drawSpriteTo(&t, 10, 10, &fb);
    EXPECT_EQ(fb.pixels[10 * 320 + 10], 100);
    EXPECT_EQ(fb.pixels[10 * 320 + 11], 7);
}

TEST(SpriteFiles, PixelValuesAreOneBasedAndWrapInEightBits) {
    struct Case {
        std::uint8_t base, value, stored;
    };
    // The stored value is base + value - 1 in eight bits: 100 + 0 - 1 = 99, 0 + 0 - 1 wraps to
    // 255, and 250 + 10 - 1 = 259 wraps to 3.
    for (Case c : {Case{100, 0, 99}, Case{0, 0, 255}, Case{250, 10, 3}, Case{5, 1, 5}}) {
        Sprite s = loadFrom({1, 1, 0, c.value}, c.base);
        EXPECT_EQ(s.pixels[0], c.stored) << int(c.base) << " " << int(c.value);
    }
}

TEST(SpriteFiles, PaletteEntriesPast255ContinueAtZero) {
    std::vector<std::uint8_t> f = {1, 1, 10};
    for (int i = 0; i < 10; ++i) f.insert(f.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    f.push_back(1);
    Sprite s = loadFrom(f, 250);
    vgaReset();
    setGraphicsMode();
    applySpritePalette(&s);
    for (int i = 0; i < 10; ++i) {
        std::uint8_t r, g, b;
        // The index wraps in the same way as the entries: colour 5 is in entry 255 and colour 6 in
        // entry 0.
        getPaletteEntry(std::uint8_t(250 + i), &r, &g, &b);
        EXPECT_EQ(r, i);
    }
}

TEST(SpriteFiles, ShortFilesReadAs255AndLargeSpritesReadWhole) {
    Sprite empty = loadFrom({}, 10);
    EXPECT_EQ(empty.width, 255);
    EXPECT_EQ(empty.height, 255);
    EXPECT_EQ(empty.paletteCount, 255);
    // Each byte missing from the file counts as 255, so there are 255 colours of 3 bytes, 765 in
    // all, and 255 * 255 = 65025 pixels.
    for (int i = 0; i < 765; ++i) ASSERT_EQ(empty.colours[i], 255);
    // A missing pixel byte is 255, stored as 10 + 255 - 1 = 264, which wraps to 8.
    for (int i = 0; i < 65025; ++i) ASSERT_EQ(empty.pixels[i], std::uint8_t(10 + 254));

    // 200 is beyond a signed byte and 40000 beyond a signed 16-bit number, so the sizes and the
    // pixel count must be handled as wider or unsigned values.
    std::vector<std::uint8_t> big = {200, 200, 0};
    for (int i = 0; i < 40000; ++i) big.push_back(std::uint8_t(1 + i % 200));
    Sprite s = loadFrom(big, 0);
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(s.pixels[i], std::uint8_t(i % 200));
}

TEST(SpriteFiles, MakeSpriteCopiesPixelsAndLeavesTheColourFieldsAlone) {
    const std::uint8_t source[6] = {1, 2, 3, 4, 5, 6};
    Sprite s{};
    // These three fields are set before makeSprite so that a write to any of them would show.
    s.paletteBase = 77;
    s.paletteCount = 3;
    std::uint8_t colours[9] = {};
    s.colours = colours;
    makeSprite(&s, 3, 2, source, 9);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.transparent, 9);
    EXPECT_EQ(std::memcmp(s.pixels, source, 6), 0);
    EXPECT_EQ(s.paletteBase, 77);
    EXPECT_EQ(s.paletteCount, 3);
    EXPECT_EQ(s.colours, colours);
}

namespace {
int loadMissingSprite() {
    static Sprite s;
    loadSprite(&s, "nope.spr", 5, 0);
    // Reached if loadSprite comes back; the test expects status 1, so the exit has to happen
    // inside the load.
    return 0;
}
}  // namespace

TEST(SpriteFiles, MissingFileShowsTheMessageWaitsForAKeyAndExitsOne) {
    VirtualConfig c;
    // The queued key ends the wait; the run is isolated because the load ends its whole process.
    c.keys = {{1000000, 'y', 0x15}};
    RunResult r = runIsolated(loadMissingSprite, c, makeDataDir("/nonexistent"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.mode, 0x03);
    // 0x94 is the letter ö in code page 437. The escape ends there because the p after it is not a
    // hex digit; a following letter from a to f would be read as part of it.
    EXPECT_EQ(r.textRows[0], "Kan inte \x94ppna filen nope.spr");
    EXPECT_EQ(r.textRows[1], "Tryck en knapp!");
}

namespace {

// A w x h sprite whose pixel (c, r) is 10 + r * w + c, none transparent.
Sprite numbered(int w, int h) {
    std::vector<std::uint8_t> px(std::size_t(w * h));
    // Up to 246 pixels the values stay within 10 to 255, clear of the transparent 0. The 20x20
    // sprite is larger, but at (315, 195) only its first five rows and columns are visible, with
    // values up to 94.
    for (int i = 0; i < w * h; ++i) px[std::size_t(i)] = std::uint8_t(10 + i);
    Sprite s{};
    makeSprite(&s, std::int8_t(w), std::int8_t(h), px.data(), 0);
    return s;
}

struct Canvas {
    // Guard bytes around the buffer show any write outside it.
    std::uint8_t before[256];
    // The members lie in memory in this order, so running off either end of fb lands in a guard;
    // moving them would take that protection away.
    FrameBuffer fb;
    std::uint8_t after[256];
};

void fillCanvas(Canvas& c) {
    std::memset(&c, 0xEE, sizeof c);
    // The guards keep 0xEE because this loop comes after the memset and touches the picture alone.
    // 320 is no multiple of 50, so each row starts 20 further into the pattern and a pixel put one
    // row off shows.
    for (int i = 0; i < kScreenBytes; ++i) c.fb.pixels[i] = std::uint8_t(200 + i % 50);
}

bool guardsIntact(const Canvas& c) {
    for (std::uint8_t b : c.before)
        if (b != 0xEE) return false;
    for (std::uint8_t b : c.after)
        if (b != 0xEE) return false;
    return true;
}

}  // namespace

TEST(SpriteDrawing, ClippedAtEveryEdgeAndRestoredExactly) {
    struct Case {
        const char* what;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"inside", 50, 60, 20, 10},
        {"left edge", -3, 10, 8, 4},
        {"right edge", 310, 10, 20, 4},
        {"bottom edge", 40, 190, 5, 20},
        {"far right", 400, 10, 5, 5},
        {"above and left", -10, -10, 12, 12},
        {"bottom right corner", 315, 195, 20, 20},
        {"far negative", -32768, -32768, 5, 5},
    };
    for (const Case& c : cases) {
        static Canvas canvas;
        fillCanvas(canvas);
        static FrameBuffer before;
        std::memcpy(&before, &canvas.fb, sizeof before);
        Sprite s = numbered(c.w, c.h);
        drawSpriteTo(&s, std::int16_t(c.x), std::int16_t(c.y), &canvas.fb);
        // The position is kept as asked for, without clipping, even when nothing was visible.
        EXPECT_EQ(s.lastX, c.x) << c.what;
        EXPECT_EQ(s.lastY, c.y) << c.what;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                int col = x - c.x, row = y - c.y;
                bool covered = col >= 0 && col < c.w && row >= 0 && row < c.h;
                // At x = -3 the screen's column 0 shows sprite column 3, so its first visible
                // pixel in row 10 is 13.
                std::uint8_t want = covered ? std::uint8_t(10 + row * c.w + col) : before.pixels[y * 320 + x];
                ASSERT_EQ(canvas.fb.pixels[y * 320 + x], want) << c.what << " at " << x << "," << y;
            }
        restoreSpriteTo(&s, &canvas.fb);
        EXPECT_EQ(std::memcmp(&canvas.fb, &before, sizeof before), 0) << c.what;
        EXPECT_TRUE(guardsIntact(canvas)) << c.what;
    }
}

TEST(SpriteDrawing, TransparentPixelsAreSavedButNotDrawn) {
    static FrameBuffer fb;
    std::memset(fb.pixels, 3, sizeof fb.pixels);
    std::uint8_t px[4] = {9, 9, 9, 9};
    Sprite s{};
    makeSprite(&s, 2, 2, px, 9);
    drawSpriteTo(&s, 5, 6, &fb);
    for (std::uint8_t v : fb.pixels) ASSERT_EQ(v, 3);
    // The background is saved under transparent pixels as well, since a restore writes all of them
    // back.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.saved[i], 3);
    EXPECT_EQ(s.lastX, 5);
    EXPECT_EQ(s.lastY, 6);
}

TEST(SpriteDrawing, RestoreWritesEveryPixelBackTransparentOrNotAfterTheBufferChanged) {
    static FrameBuffer fb, original;
    for (int i = 0; i < kScreenBytes; ++i) fb.pixels[i] = std::uint8_t(i % 97);
    std::memcpy(&original, &fb, sizeof fb);
    std::uint8_t px[6] = {9, 1, 9, 2, 9, 3};
    Sprite s{};
    makeSprite(&s, 3, 2, px, 9);
    // Columns 318 and 319 are visible. Column 320 would be the start of the next line in memory,
    // so a restore without clipping would change bytes there.
    drawSpriteTo(&s, 318, 40, &fb);  // its right column off the picture
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) fb.pixels[(40 + r) * 320 + 318 + c] = 250;
    restoreSpriteTo(&s, &fb);
    EXPECT_EQ(std::memcmp(&fb, &original, sizeof fb), 0);
}

TEST(SpriteDrawing, OverlappingSpritesComeBackInReverseOrderOnly) {
    static FrameBuffer fb, original;
    for (int i = 0; i < kScreenBytes; ++i) fb.pixels[i] = std::uint8_t(i % 97);
    std::memcpy(&original, &fb, sizeof fb);
    Sprite a = numbered(10, 10), b = numbered(10, 10);
    // A holds 10 to 109 and B is 150 throughout, so the two cannot be confused where they overlap.
    for (int i = 0; i < 100; ++i) b.pixels[i] = 150;
    drawSpriteTo(&a, 20, 20, &fb);
    drawSpriteTo(&b, 25, 25, &fb);
    // A restored first: its old background, including the overlap, goes back over B.
    restoreSpriteTo(&a, &fb);
    EXPECT_EQ(fb.pixels[27 * 320 + 27], original.pixels[27 * 320 + 27]);
    restoreSpriteTo(&b, &fb);
    EXPECT_EQ(fb.pixels[27 * 320 + 27], 10 + 7 * 10 + 7);  // B's save held A's pixel there

    std::memcpy(&fb, &original, sizeof fb);
    drawSpriteTo(&a, 20, 20, &fb);
    drawSpriteTo(&b, 25, 25, &fb);
    // B was drawn last and its save contains pixels of A, so it has to go back first; A's save
    // then removes those.
    restoreSpriteTo(&b, &fb);
    restoreSpriteTo(&a, &fb);
    EXPECT_EQ(std::memcmp(&fb, &original, sizeof fb), 0);

    // The same sprite twice: only the second draw is undone.
    std::memcpy(&fb, &original, sizeof fb);
    drawSpriteTo(&a, 0, 0, &fb);
    // A sprite has room for one position and one background, so this draw replaces what was saved
    // at (0, 0), and the image there stays.
    drawSpriteTo(&a, 100, 100, &fb);
    restoreSpriteTo(&a, &fb);
    EXPECT_EQ(fb.pixels[0], 10);
    EXPECT_EQ(fb.pixels[100 * 320 + 100], original.pixels[100 * 320 + 100]);
}
