// SPDX-License-Identifier: MIT
// Sprites to PNG and back: exact round trips, the palette placement, PNGs from other programs.
#include "convert/convert_fixtures.h"

#include "convert_command.h"
#include "png_codec.h"
#include "sprite_png.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace {

using convert_test::readBytes;
using convert_test::ScratchDir;
using convert_test::writeBytes;

// One random .spr file and the base it is placed at. A pixel value v from 1 to count means colour
// list entry v - 1; 0 and values above count lie outside the list, and pixelHighest decides
// whether such high values can occur.
struct SpriteCase {
    const char* name;
    int width, height, count, colourHighest, pixelHighest;
    std::size_t trailing;
    std::uint8_t base;
};

class SpriteRoundTrip : public ::testing::TestWithParam<SpriteCase> {};

// The seed comes from the width and the colour count, 3002 for the case named Small, so each case
// gets the same file in every run.
TEST_P(SpriteRoundTrip, SprToPngToSprIsByteForByte) {
    const SpriteCase& c = GetParam();
    ScratchDir dir;
    auto original = convert_test::randomSprFile(std::uint32_t(c.width * 1000 + c.count), c.width, c.height, c.count,
                                                c.colourHighest, c.pixelHighest, c.trailing);
    writeBytes(dir.file("in.spr"), original);
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(convert::convertSprToPng(dir.file("in.spr"), dir.file("p.png"), c.base, notes, &error)) << error;
    ASSERT_TRUE(convert::convertPngToSpr(dir.file("p.png"), dir.file("out.spr"), c.base, notes, &error)) << error;
    EXPECT_EQ(readBytes(dir.file("out.spr")), original);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"in.spr", "out.spr", "p.png"}));
}

// PNG has no images of zero width or height, so for Empty, NoColumns and NoRows the size must come
// back from something other than the PNG's own dimensions. The cases with values past the list
// work because the index, (base + v - 1) modulo 256, is different for each of the 256 values.
INSTANTIATE_TEST_SUITE_P(Sprites, SpriteRoundTrip,
                         ::testing::Values(SpriteCase{"Small", 3, 2, 2, 63, 2, 0, 100},
                                           SpriteCase{"OddSizeWithValueZero", 13, 7, 5, 63, 5, 0, 0},
                                           SpriteCase{"NoColours", 5, 4, 0, 63, 255, 0, 0},
                                           SpriteCase{"AllColoursHighValuesAndTail", 16, 16, 255, 255, 255, 7, 1},
                                           SpriteCase{"RangeWrapsPast255", 7, 3, 10, 63, 11, 0, 250},
                                           SpriteCase{"BaseAtTheTop", 1, 1, 1, 255, 255, 2, 255},
                                           SpriteCase{"PixelValuesPastTheList", 9, 9, 3, 63, 255, 0, 30},
                                           SpriteCase{"Empty", 0, 0, 0, 63, 0, 3, 10},
                                           SpriteCase{"NoColumns", 0, 9, 2, 63, 0, 0, 10},
                                           SpriteCase{"NoRows", 9, 0, 2, 255, 0, 1, 10},
                                           SpriteCase{"Largest", 255, 255, 200, 255, 255, 0, 77}),
                         NamedCase());

// With base 100, value 1 lands on index 100, value 2 on 101 and value 0 on 99, just below the
// colour range.
TEST(SpriteToPng, PlacesTheColoursAndPixelsAsTheLoaderDoesWithTheTransparentIndex) {
    formats::SprImage sprite;
    sprite.width = 3;
    sprite.height = 1;
    sprite.colours = {63, 0, 0, 0, 63, 0};
    sprite.pixels = {1, 2, 0};
    convert::PngImage png = convert::sprToPng(sprite, 100);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(convert::writePng(png, bytes, &error)) << error;
    // Reading into the same variable replaces the image built in memory, so the checks below are
    // about what the encoded file holds.
    ASSERT_TRUE(convert::readPng(bytes, 255, 255, {}, png, &error)) << error;
    ASSERT_TRUE(png.paletted);
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 1u);
    EXPECT_EQ(png.pixels, (std::vector<std::uint8_t>{100, 101, 99}));
    ASSERT_EQ(png.palette.size(), 256u);
    using Entry = std::array<std::uint8_t, 3>;
    EXPECT_EQ(png.palette[100], (Entry{255, 0, 0}));
    EXPECT_EQ(png.palette[101], (Entry{0, 255, 0}));
    EXPECT_EQ(png.palette[99], (Entry{0, 0, 0}));
    // Only the base index, where value 1 lands, is transparent.
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(convert::paletteAlpha(png, i), i == 100 ? 0 : 255) << i;
}

TEST(SpriteToPng, ARangePast255WrapsToTheStartOfThePalette) {
    formats::SprImage sprite;
    sprite.width = 2;
    sprite.height = 1;
    for (int i = 0; i < 10; ++i) sprite.colours.insert(sprite.colours.end(), {std::uint8_t(i + 1), 0, 0});
    sprite.pixels = {10, 0};
    convert::PngImage png = convert::sprToPng(sprite, 250);
    // Value 10 is index 250 + 9 = 259, which wraps to 3; value 0 is the index before the base,
    // 249.
    EXPECT_EQ(png.pixels, (std::vector<std::uint8_t>{3, 249}));
    // The ten colours fill indices 250 to 255 and then 0 to 3, so 4 and 249 are the free
    // neighbours checked below. Values under 16 expand to exactly four times themselves.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(png.palette[(250 + i) % 256][0], (i + 1) * 4) << i;
    EXPECT_EQ(png.palette[4][0], 0);
    EXPECT_EQ(png.palette[249][0], 0);
    // At base 0 it is value 0 that wraps, from -1 to 255.
    EXPECT_EQ(convert::sprToPng(sprite, 0).pixels, (std::vector<std::uint8_t>{9, 255}));
}

// The base must be the one the PNG was made with if the old pixel values are to come back. Failure
// is reported but does not stop the function, which goes on to read out.spr.
std::vector<std::uint8_t> convertToSpr(const ScratchDir& dir, const std::string& png, std::uint8_t base,
                                       std::vector<std::string>* notesOut = nullptr) {
    std::vector<std::string> notes;
    std::string error;
    EXPECT_TRUE(convert::convertPngToSpr(png, dir.file("out.spr"), base, notes, &error)) << error;
    if (notesOut) *notesOut = notes;
    return readBytes(dir.file("out.spr"));
}

TEST(PngToSprite, WithoutTheChunkTheHighestValueUsedIsTheColourCount) {
    ScratchDir dir;
    auto original = convert_test::randomSprFile(5, 5, 3, 4, 63, 3, 0);
    // There are no trailing bytes, so the last byte of the file is the last pixel. The random
    // pixels go no higher than 3, and without a 4 among them the count would come out too small
    // and the fourth colour would be lost.
    original.back() = 4;  // the highest value, so the count is known from the pixels
    formats::SprImage sprite;
    std::string error;
    ASSERT_TRUE(formats::parseSpr(original, sprite, &error)) << error;
    convert::PngImage png = convert::sprToPng(sprite, 37);
    png.chunks.clear();
    std::vector<std::string> notes;
    EXPECT_EQ(convertToSpr(dir, writePngFile(dir, "plain.png", png), 37, &notes), original);
    EXPECT_TRUE(notes.empty());
}

// Index 0 is transparent but the base is 100, so the indices cannot be read as placed values. The
// transparent colour (8, 12, 16) becomes list entry 0 as (2, 3, 4), red and blue follow, and the
// pixels become 1, 2, 3, 2. The expected bytes begin with width 4, height 1 and count 3.
TEST(PngToSprite, ATransparentIndexOtherThanTheBaseBuildsTheColourList) {
    ScratchDir dir;
    convert::PngImage png;
    png.width = 4;
    png.height = 1;
    png.palette = {{8, 12, 16}, {255, 0, 0}, {0, 0, 255}};
    png.alpha = {0};
    png.pixels = {0, 1, 2, 1};
    std::vector<std::string> notes;
    EXPECT_EQ(convertToSpr(dir, writePngFile(dir, "indexed.png", png), 100, &notes),
              (std::vector<std::uint8_t>{4, 1, 3, 2, 3, 4, 63, 0, 0, 0, 0, 63, 1, 2, 3, 2}));
    EXPECT_EQ(notes.size(), 1u);
}

// The two transparent pixels have different colours, yet both become value 1. List entry 0 takes
// the colour of the first, (40, 80, 120) >> 2 = (10, 20, 30), and the black of the second is
// dropped.
TEST(PngToSprite, AnRgbaPngGivesTransparentPixelsValueOne) {
    ScratchDir dir;
    std::vector<std::uint8_t> rgba = {40, 80, 120, 0, 255, 0, 0, 255, 0, 255, 0, 255,
                                      0,  0,  0,   0, 255, 0, 0, 255, 0, 255, 0, 255};
    writeBytes(dir.file("rgba.png"), convert_test::encodeForeignPng(3, 2, PNG_FORMAT_RGBA, rgba.data()));
    EXPECT_EQ(convertToSpr(dir, dir.file("rgba.png"), 0),
              (std::vector<std::uint8_t>{3, 2, 3, 10, 20, 30, 63, 0, 0, 0, 63, 0, 1, 2, 3, 1, 2, 3}));
}

// Value 1 always means transparent, so even without transparent pixels entry 0 is filled with
// zeros and the single colour, stored as (50, 25, 0), gets value 2. The count is therefore 2.
TEST(PngToSprite, AnOpaqueRgbPngReservesListEntryZeroForTheTransparentColour) {
    ScratchDir dir;
    std::vector<std::uint8_t> rgb = {200, 100, 0, 200, 100, 0};
    writeBytes(dir.file("rgb.png"), convert_test::encodeForeignPng(2, 1, PNG_FORMAT_RGB, rgb.data()));
    EXPECT_EQ(convertToSpr(dir, dir.file("rgb.png"), 5),
              (std::vector<std::uint8_t>{2, 1, 2, 0, 0, 0, 50, 25, 0, 2, 2}));
}

// The chunk describes a 2 by 2 sprite with one colour and a trailing 9, but the image is now 1 by
// 2. The result must follow the image: two colours, because the highest value used is 2, the
// repainted 252 stored as 63, and no trailing byte.
TEST(PngToSprite, AChunkFromAnotherSizeIsSetAsideWithANote) {
    ScratchDir dir;
    formats::SprImage small;
    small.width = 2;
    small.height = 2;
    small.colours = {1, 2, 3};
    small.pixels = {1, 1, 1, 1};
    small.trailing = {9};
    convert::PngImage png = convert::sprToPng(small, 0);
    png.width = 1;
    png.height = 2;
    png.pixels = {0, 1};  // values 1 (transparent) and 2
    png.palette[1] = {252, 0, 0};
    std::vector<std::string> notes;
    EXPECT_EQ(convertToSpr(dir, writePngFile(dir, "resized.png", png), 0, &notes),
              (std::vector<std::uint8_t>{1, 2, 2, 1, 2, 3, 63, 0, 0, 1, 2}));
    EXPECT_EQ(notes.size(), 1u);
}

}  // namespace
