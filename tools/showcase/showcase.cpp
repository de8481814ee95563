// SPDX-License-Identifier: MIT
// The showcase's scenery and its frame loop.
#include "showcase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "display/display.h"
#include "display/primitives.h"
#include "gfx/font_text.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/sprite_effects.h"
#include "platform/services.h"
#include "showcase_art.h"

namespace {

// The scroller moves this many pixels a frame; the show lasts until its whole text has come in,
// both languages to their last word (about 31 seconds).
constexpr int kScrollStepsPerFrame = 3;

// In English, then in Swedish. CP437: \x8e is Ä, \x99 is Ö, \x8f is Å.
const char kScroll[] =
    "SNORKELVISAN SHOWS ITS DRAWING LIBRARY: POINTS, LINES, BOXES AND FILLED BOXES, TEXT AND THIS "
    "SCROLLER, SPRITES DRAWN AND RESTORED, WAVES AND SCALING. PRESS A KEY TO QUIT!          "
    "SNORKELVISAN VISAR SITT RITBIBLIOTEK: PUNKTER, LINJER, RUTOR OCH FYLLDA RUTOR, TEXT OCH DEN H\x8e"
    "R RULLTEXTEN, SPRITES SOM RITAS OCH \x8eTERST\x8eLLS, V\x8eGOR OCH SKALNING. TRYCK EN TANGENT F\x99"
    "R ATT SLUTA!          ";
constexpr std::int16_t kScrollLength = sizeof kScroll - 1;

// The panels: lines top left, the wave drawn into a buffer bottom left, the sprite over its
// background in the middle, the wave through the pixel primitives top right, the scaled
// sprite bottom right.
struct Box {
    int left, top, right, bottom;  // the frame; the inside is one pixel in
};
constexpr Box kLines{4, 30, 103, 98};
constexpr Box kBufferWave{4, 102, 103, 170};
constexpr Box kMiddle{108, 30, 211, 170};
constexpr Box kWave{216, 30, 315, 98};
constexpr Box kScaled{216, 102, 315, 170};

void frame(const Box& b) {
    drawRect(std::int16_t(b.left), std::int16_t(b.top), std::int16_t(b.right), std::int16_t(b.bottom), kFrame);
}

// A tiny 3x5 pixel alphabet for the panels' labels, drawn point by point: the big font would
// not fit. Each letter is five rows of three pixels, '#' set.
const char* glyph3x5(char c) {
    static const char* const letters[26] = {".#.#.#####.##.#", "##.#.###.#.###.", ".###..#..#...##", "##.#.##.##.###.",
                                            "####..##.#..###", "####..##.#..#..", ".###..#.##.#.##", "#.##.#####.##.#",
                                            "###.#..#..#.###", "..#..#..##.#.#.", "#.##.###.#.##.#", "#..#..#..#..###",
                                            "#.########.##.#", "##.#.##.##.##.#", ".#.#.##.##.#.#.", "##.#.###.#..#..",
                                            ".#.#.##.###..##", "##.#.###.#.##.#", ".###...#...###.", "###.#..#..#..#.",
                                            "#.##.##.##.####", "#.##.##.##.#.#.", "#.##.########.#", "#.##.#.#.#.##.#",
                                            "#.##.#.#..#..#.", "###..#.#.#..###"};
    return c >= 'A' && c <= 'Z' ? letters[c - 'A'] : nullptr;
}

// A label in the 3x5 alphabet with its top-left corner at (x, y), four pixels a letter.
void drawLabel(int x, int y, const char* text, std::uint8_t colour) {
    for (; *text; ++text, x += 4) {
        const char* g = glyph3x5(*text);
        if (!g) continue;
        for (int i = 0; i < 15; ++i)
            if (g[i] == '#') putPixel(std::int16_t(x + i % 3), std::int16_t(y + i / 3), colour);
    }
}

// Each panel's label on a strip along its top edge.
void labelPanel(const Box& b, const char* text) {
    fillRect(std::int16_t(b.left + 1), std::int16_t(b.top + 1), std::int16_t(b.left + 2 + 4 * int(std::strlen(text))),
             std::int16_t(b.top + 7), kFrame);
    drawLabel(b.left + 2, b.top + 2, text, kInk);
}
void clearInside(const Box& b, std::uint8_t colour) {
    fillRect(std::int16_t(b.left + 1), std::int16_t(b.top + 1), std::int16_t(b.right - 1), std::int16_t(b.bottom - 1),
             colour);
}

// A small generator of the showcase's own, for the stars.
std::uint32_t nextRandom(std::uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

// The fan of lines from the middle of the panel to every fourth point of its edge.
void drawFan(int colourShift) {
    const int cx = (kLines.left + kLines.right) / 2, cy = (kLines.top + kLines.bottom) / 2;
    const int l = kLines.left + 2, t = kLines.top + 2, r = kLines.right - 2, b = kLines.bottom - 2;
    int n = 0;
    auto ray = [&](int x, int y) {
        drawLine(std::int16_t(cx), std::int16_t(cy), std::int16_t(x), std::int16_t(y),
                 std::uint8_t(kRainbow + (n++ / 3 + colourShift) % 8));
    };
    for (int x = l; x < r; x += 4) ray(x, t);
    for (int y = t; y < b; y += 4) ray(r, y);
    for (int x = r; x > l; x -= 4) ray(x, b);
    for (int y = b; y > t; y -= 4) ray(l, y);
}

// The labels of the panels whose insides are drawn anew while the show runs (the sprites'
// panel keeps its label under the sprites, which put back what they covered).
void drawLabels() {
    labelPanel(kLines, "LINES");
    labelPanel(kBufferWave, "WAVE INTO A BUFFER");
    labelPanel(kWave, "WAVE");
    labelPanel(kScaled, "SCALED");
}

void drawScenery(std::uint32_t* seed) {
    clearScreen(kInk);
    drawText(58, 4, "SNORKELVISAN", 12);
    drawLine(0, 26, 319, 26, kFrame);
    for (const Box* b : {&kLines, &kBufferWave, &kMiddle, &kWave, &kScaled}) {
        clearInside(*b, kPanel);
        frame(*b);
    }
    // The middle panel: bands, nested outlines and stars for the sprite to pass over.
    for (int y = kMiddle.top + 1; y < kMiddle.bottom; y += 8)
        fillRect(kMiddle.left + 1, std::int16_t(y), kMiddle.right - 1,
                 std::int16_t(std::min(y + 3, kMiddle.bottom - 1)), kStripeA);
    for (int k = 0; k < 5; ++k)
        drawRect(std::int16_t(kMiddle.left + 12 + 8 * k), std::int16_t(kMiddle.top + 14 + 8 * k),
                 std::int16_t(kMiddle.right - 12 - 8 * k), std::int16_t(kMiddle.bottom - 14 - 8 * k),
                 std::uint8_t(kRainbow + k));
    for (int k = 0; k < 60; ++k) {
        const int x = kMiddle.left + 2 + int(nextRandom(seed) % (kMiddle.right - kMiddle.left - 3));
        const int y = kMiddle.top + 2 + int(nextRandom(seed) % (kMiddle.bottom - kMiddle.top - 3));
        putPixel(std::int16_t(x), std::int16_t(y), kStar);
    }
    labelPanel(kMiddle, "SPRITES");
    drawFan(0);
    drawLabels();
}

// Stars twinkle: a pixel read back as a star goes dark, and now and then a dark one on the
// background lights up, so that about one pixel in ten stays a star.
void twinkle(std::uint32_t* seed) {
    const int x = kMiddle.left + 2 + int(nextRandom(seed) % (kMiddle.right - kMiddle.left - 3));
    const int y = kMiddle.top + 2 + int(nextRandom(seed) % (kMiddle.bottom - kMiddle.top - 3));
    const bool light = nextRandom(seed) % 8 == 0;
    std::uint8_t seen = 0;
    getPixel(std::int16_t(x), std::int16_t(y), &seen);
    if (seen == kStar) putPixel(std::int16_t(x), std::int16_t(y), kStripeB);
    else if (light && (seen == kStripeA || seen == kPanel)) putPixel(std::int16_t(x), std::int16_t(y), kStar);
}

void colourBar(int frameNumber) {
    for (int i = 0; i < 16; ++i) {
        const int left = 4 + i * 312 / 16, right = 4 + (i + 1) * 312 / 16 - 2;
        fillRect(std::int16_t(left), 173, std::int16_t(right), 176, std::uint8_t(kRainbow + (i + frameNumber / 6) % 8));
    }
}

// The wave composed in a frame buffer and copied into the panel row by row.
void bufferWave(Sprite* flag, float phase) {
    const int left = kBufferWave.left + 1, width = kBufferWave.right - kBufferWave.left - 1;
    for (int y = kBufferWave.top + 1; y < kBufferWave.bottom; ++y)
        byteFill(mainBuffer.pixels + y * kScreenWidth + left, kPanel, std::uint16_t(width));
    // A wave of more than a whole cycle down the flag, eight pixels either way: it ripples.
    drawSpriteWaveTo(flag, 29, 118, 1, 8, phase, &mainBuffer);
    for (int y = kBufferWave.top + 1; y < kBufferWave.bottom; ++y)
        blockCopy(screen()->pixels + y * kScreenWidth + left, mainBuffer.pixels + y * kScreenWidth + left,
                  std::uint16_t(width));
}

}  // namespace

int showcaseMain() {
    // The font's own palette (entries 0..40), the dancer's colours from entry 100 on, the
    // showcase's own at the top.
    loadPicture("font.sci", &altBuffer, &altPalette);
    addShowcaseColours(&altPalette);
    Sprite dancer[2] = {};
    loadSprite(&dancer[0], "indi1.spr", 100, 0);
    loadSprite(&dancer[1], "indi2.spr", 100, 0);
    Sprite ball{}, flag{}, fish{};
    makeBall(&ball);
    makeFlag(&flag);
    makeFish(&fish);

    setGraphicsMode();
    setPalette(&altPalette);
    applySpritePalette(&dancer[0]);  // both steps share one colour list
    std::uint32_t seed = 1997;
    drawScenery(&seed);
    scrollText(kScroll, kScrollLength, 1);

    const int danceX = (kMiddle.left + kMiddle.right) / 2 - dancer[0].width / 2;
    const int danceY = kMiddle.bottom - 1 - dancer[0].height;
    int step = 0;
    drawSprite(&dancer[step], std::int16_t(danceX), std::int16_t(danceY));
    int bx = kMiddle.left + 10, by = kMiddle.top + 20, dx = 1, dy = 1;
    drawSprite(&ball, std::int16_t(bx), std::int16_t(by));
    float phase = 0.0f;
    for (int n = 0;; ++n) {
        waitRetrace();
        // The ball over the dancer over the background: restored in the reverse order of
        // drawing, the background comes back exactly before anything moves.
        restoreSprite(&ball);
        restoreSprite(&dancer[step]);
        twinkle(&seed);
        if (n % 14 == 0) step = 1 - step;
        drawSprite(&dancer[step], std::int16_t(danceX), std::int16_t(danceY));
        if (bx + dx <= kMiddle.left || bx + dx + ball.width >= kMiddle.right) dx = -dx;
        if (by + dy <= kMiddle.top || by + dy + ball.height >= kMiddle.bottom) dy = -dy;
        bx += dx;
        by += dy;
        drawSprite(&ball, std::int16_t(bx), std::int16_t(by));

        phase += 0.12f;
        clearInside(kWave, kPanel);
        drawSpriteWave(&flag, 241, 46, 1, 5, phase);
        bufferWave(&flag, phase * 0.7f);

        // The fish grows and shrinks through widths whose step through its 24 columns is exact
        // in a float (24 / w a power of two or three times one), so it keeps its shape; the
        // widths between would make it lean (see drawSpriteScaled).
        static const int kWidths[] = {12, 16, 24, 32, 48, 64, 48, 32, 24, 16};
        const int tw = kWidths[(n / 35) % (sizeof kWidths / sizeof kWidths[0])];
        const int th = tw * 2 / 3;
        clearInside(kScaled, kPanel);
        drawSpriteScaled(&fish, std::int16_t(266 - tw / 2), std::int16_t(140 - th / 2), std::int16_t(tw),
                         std::int16_t(th));

        if (n % 8 == 0) drawFan(n / 8);
        drawLabels();
        colourBar(n);

        bool read = false;
        for (int k = 0; k < kScrollStepsPerFrame && !read; ++k)
            read = scrollText(kScroll, kScrollLength, 0) == 1 && scrollCharIndex >= kScrollLength;
        if (read) break;

        if (keyWaiting()) {
            keyRead();
            break;
        }
    }
    fadeToBlack();
    // Ends here, from the black screen: the window closes by itself (only a text screen left at
    // the end stays up for a key), and the terminal keeps the line.
    consolePrint("snorkelvisan-showcase: every operation of the drawing library has been shown.\n");
    return 0;
}
