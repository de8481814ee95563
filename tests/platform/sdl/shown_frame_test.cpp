// SPDX-License-Identifier: MIT
// The shown frame: which parts of the picture a change of the screen touches, and that a frame
// kept by drawing only those parts holds what a frame drawn whole holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/common/screen_image.h"
#include "platform/common/vga_state.h"
#include "shown_frame.h"

namespace {

// Checks what changedParts finds between two screens and what shownFrameUpdate draws. The
// ChangedParts tests alter a copy of a screen and check the rectangles found, in picture pixels,
// against the change made. The last test carries one ShownFrame and its pixel buffer through a
// chain of steps at several window sizes, and after each step a fresh ShownFrame draws the same
// screen whole for comparison. The steps build on one another, so their order matters.
std::string rectName(const ScreenRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The text keeps the list's order, so two lists match only with the same rectangles in the same
// order; no rectangles give an empty string.
std::string partsName(const std::vector<ScreenRect>& parts) {
    std::string s;
    for (const ScreenRect& r : parts) s += "[" + rectName(r) + "]";
    return s;
}

// A mode 13h screen of stripes in colours 1..15, with a palette of its own.
ShownScreen graphicsScreen() {
    ShownScreen s{};
    s.mode = kModeGraphics;
    // Pixel 0 gets colour 1, pixel 7 colour 2, and pixel 320, the start of row 1, gets 1 + (45 +
    // 1) % 15 = 2. Colours from 16 up stay free for the tests to paint with.
    for (int i = 0; i < kShownPictureBytes; ++i) s.memory[i] = std::uint8_t(1 + (i / 7 + i / 320) % 15);
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k) s.dac[c][k] = std::uint8_t((c * (k + 3)) % 64);
    textClear(s.text);
    return s;
}

ShownScreen textScreen(const char* text) {
    ShownScreen s{};
    s.mode = kModeText;
    biosDefaultPalette(s.dac);
    textClear(s.text);
    textWrite(s.text, text);
    return s;
}

// Nothing checks the range: x must be 0..319 and y 0..199, as an x of 320 would land on the next
// row.
void setPixel(ShownScreen& s, int x, int y, std::uint8_t colour) { s.memory[y * kGraphicsWidth + x] = colour; }

struct PartsCase {
    const char* what;
    void (*change)(ShownScreen&);
    std::vector<ScreenRect> expected;
};

TEST(ChangedParts, GraphicsBandsAsWideAsTheirChanges) {
    const PartsCase cases[] = {
        {"nothing", [](ShownScreen&) {}, {}},
        {"one pixel", [](ShownScreen& s) { setPixel(s, 17, 33, 200); }, {{17, 33, 1, 1}}},
        {"the last pixel", [](ShownScreen& s) { setPixel(s, 319, 199, 200); }, {{319, 199, 1, 1}}},
        {"a sprite",
         [](ShownScreen& s) {
             for (int y = 50; y < 66; ++y)
                 for (int x = 100; x < 124; ++x) setPixel(s, x, y, 200);
         },
         {{100, 50, 24, 16}}},
        {"rows 4 apart join",
         [](ShownScreen& s) {
             // The four rows between, 21 to 24, are bridged: x 10 to 40 makes the band 31 wide,
             // rows 20 to 25 make it 6 high.
             setPixel(s, 10, 20, 200);
             setPixel(s, 40, 25, 200);
         },
         {{10, 20, 31, 6}}},
        {"rows 5 apart stay apart",
         [](ShownScreen& s) {
             // Rows 21 to 25 make five unchanged rows, one too many to bridge, so each pixel keeps
             // its own rectangle.
             setPixel(s, 10, 20, 200);
             setPixel(s, 40, 26, 200);
         },
         {{10, 20, 1, 1}, {40, 26, 1, 1}}},
        {"an index written again with its own value",
         [](ShownScreen& s) { setPixel(s, 5, 5, s.memory[5 * 320 + 5]); },
         {}},
        {"a colour nothing shows", [](ShownScreen& s) { s.dac[98][0] ^= 1; }, {}},
        {"a colour one pixel shows", [](ShownScreen& s) { s.dac[99][0] ^= 1; }, {{3, 150, 1, 1}}},
        {"a colour all of it shows", [](ShownScreen& s) { s.dac[1][2] ^= 1; }, {{0, 0, 320, 200}}},
    };
    for (const PartsCase& c : cases) {
        ShownScreen before = graphicsScreen();
        // Set before the copy, so both screens hold it and the pixel itself is no change.
        setPixel(before, 3, 150, 99);  // the one pixel of colour 99
        ShownScreen after = before;
        c.change(after);
        std::vector<ScreenRect> parts = changedParts(before, false, after, false);
        EXPECT_EQ(partsName(parts), partsName(c.expected)) << c.what;
    }
}

TEST(ChangedParts, ScatteredRowsBecomeAtMostSixteenBandsCoveringThemAll) {
    ShownScreen before = graphicsScreen(), after = before;
    // 34 rows change, 0 to 198, each five unchanged rows from the next, so the gap rule alone
    // would leave 34 bands.
    for (int y = 0; y < kGraphicsHeight; y += 6) setPixel(after, (y * 7) % 320, y, 222);
    std::vector<ScreenRect> parts = changedParts(before, false, after, false);
    EXPECT_LE(parts.size(), 16u);
    // One rectangle over the whole picture would pass the other checks; this bound rules it out.
    EXPECT_GE(parts.size(), 8u) << "only the nearest bands are joined";
    for (int y = 0; y < kGraphicsHeight; y += 6) {
        int x = (y * 7) % 320, covering = 0;
        for (const ScreenRect& r : parts) covering += x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        EXPECT_EQ(covering, 1) << x << "," << y;
    }
}

TEST(ChangedParts, TextCellsAndTheCursorsBlink) {
    ShownScreen before = textScreen("Hej\nhopp");  // cursor at row 1, column 4
    ShownScreen after = before;
    const ScreenRect cursorCell{4 * 9, 1 * 16, 9, 16};
    EXPECT_EQ(partsName(changedParts(before, true, after, true)), "") << "the cursor stays";
    EXPECT_EQ(partsName(changedParts(before, true, after, false)), partsName({cursorCell})) << "the cursor blinks";
    EXPECT_EQ(partsName(changedParts(before, false, after, false)), "") << "hidden both times";
    textWrite(after.text, "!");  // an exclamation mark at the cursor, which moves on one cell
    // The old cursor cell now holds the mark and the cursor stands in column 5; the two neighbours
    // come out as one rectangle 18 wide.
    EXPECT_EQ(partsName(changedParts(before, true, after, true)), partsName({{4 * 9, 16, 2 * 9, 16}}));
    after = before;
    // Only the attribute differs, not the character, and that must be enough to report the cell at
    // 630,320.
    after.text.attributes[20][70] = 0x1F;
    EXPECT_EQ(partsName(changedParts(before, false, after, false)), partsName({{70 * 9, 20 * 16, 9, 16}}));
}

// Pixels of a frame `pitch` apart outside the rectangles.
int changedOutside(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int height, int pitch,
                   const std::vector<ScreenRect>& rects) {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < pitch; ++x) {
            bool in = false;  // past the row's end too: never to be written
            for (const ScreenRect& r : rects)
                in = in || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
            std::size_t i = std::size_t(y) * pitch + x;
            n += !in && a[i] != b[i];
        }
    return n;
}

// A run of screens as a program shows them: a moving sprite, a palette change, a switch to the
// text screen and its cursor, and back. At each step the kept frame must equal a frame drawn whole,
// and must have changed only inside the rectangles it gave.
TEST(ShownFrame, AKeptFrameEqualsAFrameDrawnWholeAtEveryStep) {
    struct Step {
        const char* what;
        // The cursor's visibility travels beside the screen, and a step that leaves it alone
        // inherits it from the one before.
        void (*change)(ShownScreen&, bool& cursor);
    };
    const Step steps[] = {
        {"a sprite",
         [](ShownScreen& s, bool&) {
             for (int y = 40; y < 60; ++y)
                 for (int x = 30; x < 50; ++x) setPixel(s, x, y, 250);
         }},
        {"moved right and down",
         [](ShownScreen& s, bool&) {
             // The old square is painted over first; done after, it would wipe the 17 by 17 pixels
             // where the two squares overlap.
             for (int y = 40; y < 60; ++y)
                 for (int x = 30; x < 50; ++x) setPixel(s, x, y, std::uint8_t(1 + x % 15));
             for (int y = 43; y < 63; ++y)
                 for (int x = 33; x < 53; ++x) setPixel(s, x, y, 250);
         }},
        {"two far pixels",
         [](ShownScreen& s, bool&) {
             setPixel(s, 0, 0, 9);
             setPixel(s, 319, 199, 9);
         }},
        {"nothing", [](ShownScreen&, bool&) {}},
        {"the sprite's colour", [](ShownScreen& s, bool&) { s.dac[250][1] = 63; }},
        {"all colours",
         [](ShownScreen& s, bool&) {
             for (auto& entry : s.dac) entry[0] = std::uint8_t(entry[0] / 2);
         }},
        {"text",
         [](ShownScreen& s, bool& cursor) {
             s = textScreen("Snorkelvisan\nMrGrynkorv");
             cursor = true;
         }},
        {"the cursor hides", [](ShownScreen&, bool& cursor) { cursor = false; }},
        {"a line more",
         [](ShownScreen& s, bool& cursor) {
             textWrite(s.text, "\nkompisar!");
             // Still set when the next step returns to graphics, so that step runs with the flag
             // on.
             cursor = true;
         }},
        {"graphics again", [](ShownScreen& s, bool&) { s = graphicsScreen(); }},
    };
    struct Size {
        int width, height;
        Scaling scaling;
    };
    const Size sizes[] = {{960, 720, Scaling::aspect}, {1100, 700, Scaling::aspect}, {1920, 1440, Scaling::aspect},
                          {300, 200, Scaling::aspect}, {960, 720, Scaling::integer}, {1100, 700, Scaling::square}};
    for (const Size& size : sizes) {
        // Rows lie five pixels further apart than the window is wide, so drawing that steps by the
        // width would land in the wrong place.
        const int pitch = size.width + 5;
        ShownFrame kept;
        kept.scaling = size.scaling;
        std::vector<std::uint32_t> frame(std::size_t(pitch) * size.height, 0x12345678u);
        ShownScreen screen = graphicsScreen();
        bool cursor = false;
        std::vector<ScreenRect> drawn =
            shownFrameUpdate(kept, screen, cursor, frame.data(), size.width, size.height, pitch, false);
        EXPECT_EQ(partsName(drawn), partsName({{0, 0, size.width, size.height}})) << "the first is drawn whole";
        for (const Step& step : steps) {
            const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + " " + step.what;
            step.change(screen, cursor);
            std::vector<std::uint32_t> before = frame;
            drawn = shownFrameUpdate(kept, screen, cursor, frame.data(), size.width, size.height, pitch, false);
            ShownFrame fresh;
            fresh.scaling = size.scaling;
            // The same filler as the kept frame began with: the spare pixels at the row ends are
            // not to be drawn, and must match for the buffers to compare equal.
            std::vector<std::uint32_t> whole(frame.size(), 0x12345678u);
            shownFrameUpdate(fresh, screen, cursor, whole.data(), size.width, size.height, pitch, false);
            EXPECT_TRUE(frame == whole) << what << ": the kept frame differs from one drawn whole";
            EXPECT_EQ(changedOutside(before, frame, size.height, pitch, drawn), 0)
                << what << ": pixels changed outside " << partsName(drawn);
            EXPECT_TRUE(kept.image == fresh.image) << what << ": the monitor's picture differs";
            if (std::string(step.what) == "nothing" || std::string(step.what) == "the cursor hides") {
                // Equal pixels alone would not show a needless full redraw. The limit is a
                // twentieth of the window, 34560 pixels at 960x720; the cursor's cell is 1/2000 of
                // an 80 by 25 text picture.
                long area = 0;
                for (const ScreenRect& r : drawn) area += long(r.width) * r.height;
                EXPECT_LT(area, long(size.width) * size.height / 20) << what << ": " << partsName(drawn);
            }
            // Later steps draw on the same kept frame, so an error here could carry on into them.
            if (HasFailure()) return;
        }
        // Asked to draw whole (the window was exposed), it draws whole.
        drawn = shownFrameUpdate(kept, screen, cursor, frame.data(), size.width, size.height, pitch, true);
        // The screen is the same as after the last step, so only the final argument can ask for
        // the whole window.
        EXPECT_EQ(partsName(drawn), partsName({{0, 0, size.width, size.height}}));
    }
}

}  // namespace
