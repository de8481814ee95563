// SPDX-License-Identifier: MIT
// The monitor and keyboard that the window, the page and the recorder share: the key table, text
// to CP437, the DAC colours, the text screen's cells and glyphs and the cursor blink.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/cp437.h"
#include "platform/common/key_map.h"
#include "platform/common/screen_image.h"
#include "platform/common/text_glyphs.h"
#include "platform/common/vga_state.h"

namespace {

// USB HID keyboard usages, as SDL's scancodes give them.
constexpr std::uint32_t kA = 0x04, kC = 0x06, kZ = 0x1D, kOne = 0x1E, kEnter = 0x28, kEscape = 0x29;
constexpr std::uint32_t kBackspace = 0x2A, kTab = 0x2B, kSpace = 0x2C, kF1 = 0x3A, kF10 = 0x43, kF11 = 0x44;
constexpr std::uint32_t kF12 = 0x45, kInsert = 0x49, kHome = 0x4A, kPageUp = 0x4B, kDelete = 0x4C, kEnd = 0x4D;
constexpr std::uint32_t kPageDown = 0x4E, kRight = 0x4F, kLeft = 0x50, kDown = 0x51, kUp = 0x52;
constexpr std::uint32_t kKeypadEnter = 0x58, kKeypad5 = 0x5D, kKeypad8 = 0x60, kKeypadDot = 0x63;
constexpr std::uint32_t kLeftCtrl = 0xE0, kLeftShift = 0xE1, kRightAlt = 0xE6, kCapsLock = 0x39;

// One key press and its expected outcome. `key` counts only when `gives` is true; otherwise the
// press must yield no BIOS key.
struct PressCase {
    const char* what;
    std::uint32_t usage;
    // The character the user's layout puts on the key, which can differ from the one its position
    // suggests; 0 if the key has none.
    char32_t layoutCharacter;
    KeyModifiers modifiers;
    bool gives;
    BiosKey key;
};

// The flags stand in the order Ctrl, Alt, Num Lock.
const KeyModifiers kNone{};
const KeyModifiers kCtrl{true, false, false};
const KeyModifiers kAlt{false, true, false};
const KeyModifiers kCtrlAlt{true, true, false};
const KeyModifiers kNumLock{false, false, true};

// Keys without a character give character 0 and are told apart by scan code. Presses that give
// nothing either arrive later as typed text, toggle full screen or have no meaning. Ctrl with a
// letter gives the letter's place in the alphabet: the key at the Z position on a layout that has
// y there gives 25 and scan code 0x15, not 26 and 0x2C, so both values follow the letter.
const PressCase kPressCases[] = {
    {"Enter", kEnter, U'\r', kNone, true, {13, 0x1C}},
    {"keypad Enter", kKeypadEnter, U'\r', kNone, true, {13, 0x1C}},
    {"Escape", kEscape, 0x1B, kNone, true, {27, 0x01}},
    {"Backspace", kBackspace, 8, kNone, true, {8, 0x0E}},
    {"Tab", kTab, U'\t', kNone, true, {9, 0x0F}},
    {"Ctrl+Enter is still Enter", kEnter, U'\r', kCtrl, true, {13, 0x1C}},
    {"F1", kF1, 0, kNone, true, {0, 0x3B}},
    {"F10", kF10, 0, kNone, true, {0, 0x44}},
    {"F12", kF12, 0, kNone, true, {0, 0x86}},
    {"Insert", kInsert, 0, kNone, true, {0, 0x52}},
    {"Home", kHome, 0, kNone, true, {0, 0x47}},
    {"Page Up", kPageUp, 0, kNone, true, {0, 0x49}},
    {"Delete", kDelete, 0x7F, kNone, true, {0, 0x53}},
    {"End", kEnd, 0, kNone, true, {0, 0x4F}},
    {"Page Down", kPageDown, 0, kNone, true, {0, 0x51}},
    {"Right", kRight, 0, kNone, true, {0, 0x4D}},
    {"Left", kLeft, 0, kNone, true, {0, 0x4B}},
    {"Down", kDown, 0, kNone, true, {0, 0x50}},
    {"Up", kUp, 0, kNone, true, {0, 0x48}},
    {"keypad 8 without Num Lock is Up", kKeypad8, 0, kNone, true, {0, 0x48}},
    {"keypad dot without Num Lock is Delete", kKeypadDot, 0, kNone, true, {0, 0x53}},
    {"keypad 8 with Num Lock comes as text", kKeypad8, U'8', kNumLock, false, {}},
    {"keypad 5 without Num Lock gives nothing", kKeypad5, 0, kNone, false, {}},
    {"Ctrl+A", kA, U'a', kCtrl, true, {1, 0x1E}},
    {"Ctrl+C", kC, U'c', kCtrl, true, {3, 0x2E}},
    {"Ctrl+Z", kZ, U'z', kCtrl, true, {26, 0x2C}},
    {"Ctrl+letter follows the layout", kZ, U'y', kCtrl, true, {25, 0x15}},
    {"Ctrl+Alt+letter gives nothing", kA, U'a', kCtrlAlt, false, {}},
    {"Ctrl+digit gives nothing", kOne, U'1', kCtrl, false, {}},
    {"a plain letter comes as text", kA, U'a', kNone, false, {}},
    {"space comes as text", kSpace, U' ', kNone, false, {}},
    {"Shift alone", kLeftShift, 0, kNone, false, {}},
    {"Ctrl alone", kLeftCtrl, 0, kCtrl, false, {}},
    {"Alt alone", kRightAlt, 0, kAlt, false, {}},
    {"Caps Lock alone", kCapsLock, 0, kNone, false, {}},
    {"F11 toggles full screen", kF11, 0, kNone, false, {}},
    {"Alt+Enter toggles full screen", kEnter, U'\r', kAlt, false, {}},
    {"Alt+keypad Enter toggles full screen", kKeypadEnter, U'\r', kAlt, false, {}},
    {"an unknown key", 0x65, 0, kNone, false, {}},
};

TEST(KeyTable, PressesGiveTheirBiosKeys) {
    for (const PressCase& c : kPressCases) {
        // 0xEE appears in no expected key, so a field that the call reports as given but leaves
        // unfilled fails the comparison.
        BiosKey key{0xEE, 0xEE};
        bool gives = biosKeyForPress(c.usage, c.layoutCharacter, c.modifiers, &key);
        EXPECT_EQ(gives, c.gives) << c.what;
        // The key is compared only when both sides say there is one; a disagreement has already
        // been reported above.
        if (gives && c.gives) {
            EXPECT_EQ(key.character, c.key.character) << c.what;
            EXPECT_EQ(key.scanCode, c.key.scanCode) << c.what;
        }
    }
}

// Alt+Enter and F11 must be refused as BIOS keys in the table above as well, or toggling the
// window would also press a key in the program.
TEST(KeyTable, FullScreenTogglesAreOnlyAltEnterAndF11) {
    EXPECT_TRUE(isFullScreenToggle(kF11, kNone));
    EXPECT_TRUE(isFullScreenToggle(kEnter, kAlt));
    EXPECT_TRUE(isFullScreenToggle(kKeypadEnter, kAlt));
    EXPECT_FALSE(isFullScreenToggle(kEnter, kNone));
    EXPECT_FALSE(isFullScreenToggle(kEnter, kCtrl));
    EXPECT_FALSE(isFullScreenToggle(kF12, kAlt));
}

// One typed character and the code page 437 byte it should give; the byte counts only when `gives`
// is true.
struct TextCase {
    char32_t typed;
    bool gives;
    std::uint8_t cp437;
};

// Covers the range of plain ASCII, letters with marks, characters the code page lacks, and control
// characters. Return and Tab must give nothing here because their presses already give a key, and
// taking both would enter them twice. U+2302 is the glyph of byte 0x7F, while the character 0x7F
// itself is refused.
TEST(KeyTable, TypedTextGivesCp437) {
    const TextCase cases[] = {
        {U'a', true, 'a'},  {U'Z', true, 'Z'},       {U' ', true, ' '},  {U'~', true, '~'},
        {U'å', true, 0x86}, {U'ä', true, 0x84},      {U'ö', true, 0x94}, {U'Å', true, 0x8F},
        {U'Ä', true, 0x8E}, {U'Ö', true, 0x99},      {U'é', true, 0x82}, {U'ß', true, 0xE1},
        {U'½', true, 0xAB}, {U'\u2302', true, 0x7F}, {U'€', false, 0},   {U'\u4E2D', false, 0},  // not in code page 437
        {U'\r', false, 0},  {U'\t', false, 0},       {0x7F, false, 0},   {0, false, 0},
    };
    for (const TextCase& c : cases) {
        BiosKey key{0xEE, 0xEE};
        bool gives = biosKeyForText(c.typed, &key);
        EXPECT_EQ(gives, c.gives) << "U+" << std::hex << unsigned(c.typed);
        if (gives && c.gives) {
            EXPECT_EQ(key.character, c.cp437) << "U+" << std::hex << unsigned(c.typed);
        }
    }
}

// A round trip from byte to Unicode and back. It can only hold if no two bytes from 0x20 up share
// a character. The bytes below 0x20 are left out because they are control codes.
TEST(KeyTable, EveryCp437GlyphTypesBackAsItsByte) {
    for (int b = 0x20; b < 256; ++b) {
        BiosKey key{};
        char32_t shown = cp437ToUnicode(std::uint8_t(b));
        ASSERT_TRUE(biosKeyForText(shown, &key)) << b;
        EXPECT_EQ(key.character, b);
    }
}

// Six bits are widened so that the top value reaches full brightness: 63 gives 255, where a plain
// shift by two would stop at 252, and 42 gives 170 rather than 168. For 70 the low six bits are 6,
// which gives 24.
TEST(ScreenImage, DacComponentsSpanTheWholeEightBitRange) {
    const std::pair<int, int> cases[] = {{0, 0},    {1, 4},  {16, 65}, {32, 130}, {42, 170}, {62, 251},
                                         {63, 255}, {64, 0}, {70, 24}, {255, 255}};  // the DAC keeps the low 6 bits
    for (auto [v, expected] : cases) EXPECT_EQ(dacComponentTo8(std::uint8_t(v)), expected) << v;
    const std::uint8_t entry[3] = {63, 42, 1};
    // The pixel is opaque, with red above green above blue: 63, 42 and 1 become FF, AA and 04
    // below an alpha of FF.
    EXPECT_EQ(dacEntryToPixel(entry), 0xFFFFAA04u);
}

TEST(ScreenImage, GraphicsGoThroughTheDacIntoTheRowsOfTheTarget) {
    // 320 by 200 colour indices with no gap between rows; the marked ones are both ends of the
    // first row and the start of the last.
    std::vector<std::uint8_t> indices(64000, 0);
    indices[0] = 1;
    indices[319] = 2;
    indices[320 * 199] = 255;
    std::uint8_t dac[256][3] = {};
    dac[1][0] = 63;
    dac[2][1] = 63;
    dac[255][0] = dac[255][1] = dac[255][2] = 21;
    const int pitch = 400;  // a texture row longer than the picture
    // The fill value is none of the expected colours, so pixels that were not written can be
    // recognised.
    std::vector<std::uint32_t> out(std::size_t(pitch) * 200, 0x12345678);
    graphicsImage(indices.data(), dac, out.data(), pitch);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[319], 0xFF00FF00u);
    EXPECT_EQ(out[1], 0xFF000000u);
    // The last row starts at 400 * 199 in the target but at 320 * 199 in the source, so using one
    // row length for both would miss it. The DAC value 21 widens to 85, which is 0x55.
    EXPECT_EQ(out[std::size_t(pitch) * 199], 0xFF555555u);
    EXPECT_EQ(out[320], 0x12345678u);  // past the picture's row nothing is written
}

// Counts the scan lines that have any bit set, not the pixels. A glyph left empty by mistake
// fails, and so does ink in one of the three blanks.
TEST(TextGlyphs, EveryCodeButTheBlanksHasInk) {
    for (int code = 0; code < 256; ++code) {
        int ink = 0;
        for (int row = 0; row < kGlyphHeight; ++row) ink += kTextGlyphs[code][row] != 0;
        bool blank = code == 0x00 || code == 0x20 || code == 0xFF;  // nothing, space, no-break space
        EXPECT_EQ(ink == 0, blank) << std::hex << code;
    }
}

// A glyph row is nine bits wide, with the leftmost pixel in bit 8 and the ninth in bit 0. For
// codes 0xC0 to 0xDF bit 0 must equal bit 1, as on VGA text hardware; for other codes it must be
// clear, which leaves a gap between letters.
TEST(TextGlyphs, TheNinthColumnRepeatsTheEighthOnlyForLineDrawing) {
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < kGlyphHeight; ++row) {
            std::uint16_t bits = kTextGlyphs[code][row];
            ASSERT_EQ(bits >> 9, 0) << code;
            bool eighth = bits & 2, ninth = bits & 1;
            if (code >= 0xC0 && code <= 0xDF) EXPECT_EQ(ninth, eighth) << std::hex << code << " row " << row;
            else EXPECT_FALSE(ninth) << std::hex << code << " row " << row;
        }
    }
    // A horizontal line joins its neighbours across the whole cell; a letter does not.
    bool fullRow = false;
    // 0x1FF is all nine bits set.
    for (int row = 0; row < kGlyphHeight; ++row) fullRow |= kTextGlyphs[0xC4][row] == 0x1FF;
    EXPECT_TRUE(fullRow);
}

// Guards against a marked letter being drawn with its base letter's shape; one differing scan line
// is enough.
TEST(TextGlyphs, LettersWithMarksDifferFromTheirBaseLetters) {
    const std::pair<int, int> pairs[] = {{0x86, 'a'}, {0x84, 'a'}, {0x94, 'o'}, {0x8F, 'A'}, {0x8E, 'A'}, {0x99, 'O'}};
    for (auto [marked, plain] : pairs) {
        int differing = 0;
        for (int row = 0; row < kGlyphHeight; ++row) differing += kTextGlyphs[marked][row] != kTextGlyphs[plain][row];
        EXPECT_GT(differing, 0) << std::hex << marked;
    }
}

// Draws a text screen into a buffer exactly as wide as the picture, so the row length handed to
// textImage and the one used in at() must stay the same.
class TextImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        textClear(screen);
        // Zero is neither of the two colours below, so a pixel that textImage leaves out matches
        // neither grey nor black.
        pixels.assign(std::size_t(kTextImageWidth) * kTextImageHeight, 0);
    }
    // The pixel (x, y) of cell (row, column).
    std::uint32_t at(int row, int column, int x, int y) const {
        return pixels[std::size_t(row * kGlyphHeight + y) * kTextImageWidth + column * kGlyphWidth + x];
    }
    // Counts light grey pixels in a band of the cell's scan lines; both end lines are included.
    int inkIn(int row, int column, int fromLine, int toLine) const {
        int n = 0;
        for (int y = fromLine; y <= toLine; ++y)
            for (int x = 0; x < kGlyphWidth; ++x) n += at(row, column, x, y) == kGrey;
        return n;
    }
    static constexpr std::uint32_t kGrey = 0xFFAAAAAA;
    static constexpr std::uint32_t kBlack = 0xFF000000;
    TextScreen screen;
    std::vector<std::uint32_t> pixels;
};

// The line break puts the 0xC4 line in row 1, column 0, so one picture tests a letter, a line
// glyph and empty cells, among them the last cell of the screen at row 24, column 79.
TEST_F(TextImageTest, GlyphsAreLightGreyOnBlackInTheirCells) {
    textWrite(screen, "A\n\xC4");
    textImage(screen, false, pixels.data(), kTextImageWidth);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            // Column 0 is bit 8 and column 8 is bit 0.
            bool set = (kTextGlyphs['A'][y] >> (8 - x)) & 1;
            ASSERT_EQ(at(0, 0, x, y), set ? kGrey : kBlack) << x << "," << y;
        }
    EXPECT_EQ(inkIn(0, 1, 0, 15), 0);
    EXPECT_EQ(inkIn(24, 79, 0, 15), 0);
    EXPECT_GE(inkIn(1, 0, 0, 15), 9);  // the line runs through all nine columns
}

TEST_F(TextImageTest, TheCursorIsTwoScanLinesInItsCellWhenShown) {
    textWrite(screen, "ab");  // cursor at row 0, column 2
    textImage(screen, true, pixels.data(), kTextImageWidth);
    EXPECT_EQ(inkIn(0, 2, 13, 14), 2 * kGlyphWidth);
    EXPECT_EQ(inkIn(0, 2, 0, 12) + inkIn(0, 2, 15, 15), 0);
    // Drawn into the same buffer on purpose: hiding the cursor has to paint its two lines black
    // again, not merely skip them.
    textImage(screen, false, pixels.data(), kTextImageWidth);
    EXPECT_EQ(inkIn(0, 2, 0, 15), 0);
}

// A change belongs to the phase it starts: at exactly `half` the cursor is already hidden.
TEST(CursorBlink, EightRefreshesOnAndEightOff) {
    const std::int64_t half = 114145520;  // eight refreshes of 14.26819 ms (70.086 Hz)
    EXPECT_TRUE(cursorShownAt(0));
    EXPECT_TRUE(cursorShownAt(half - 1));
    EXPECT_FALSE(cursorShownAt(half));
    EXPECT_TRUE(cursorShownAt(2 * half));
    EXPECT_EQ(nextCursorChange(0), half);
    EXPECT_EQ(nextCursorChange(half - 1), half);
    // Asked at the moment of a change, the function gives the following one. If it gave the same
    // time back, a caller waiting for the next change would not move on.
    EXPECT_EQ(nextCursorChange(half), 2 * half);
}

}  // namespace
