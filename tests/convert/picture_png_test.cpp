// SPDX-License-Identifier: MIT
// Pictures to PNG and back: exact round trips, PNGs from other programs, and refusals.
#include "convert/convert_fixtures.h"

#include "convert_command.h"
#include "dac_colour.h"
#include "picture_png.h"
#include "png_codec.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace {

using convert_test::readBytes;
using convert_test::ScratchDir;
using convert_test::writeBytes;

// One random .sci file: the seed makes it repeatable, and trailing is the number of extra bytes
// that follow the picture data.
struct PictureCase {
    const char* name;
    std::uint32_t seed;
    int paletteHighest;  // 63: DAC values only; 255: values the PNG palette cannot hold
    std::size_t trailing;
};

class PictureRoundTrip : public ::testing::TestWithParam<PictureCase> {};

// The whole file is compared, so the header, the trailing bytes and palette values above 63 must
// survive too, although a PNG's own palette and pixels have no place for them.
TEST_P(PictureRoundTrip, SciToPngToSciIsByteForByte) {
    const PictureCase& c = GetParam();
    ScratchDir dir;
    auto original = convert_test::randomSciFile(c.seed, c.paletteHighest, c.trailing);
    writeBytes(dir.file("in.sci"), original);
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(convert::convertSciToPng(dir.file("in.sci"), dir.file("p.png"), notes, &error)) << error;
    ASSERT_TRUE(convert::convertPngToSci(dir.file("p.png"), dir.file("out.sci"), notes, &error)) << error;
    EXPECT_EQ(readBytes(dir.file("out.sci")), original);
    EXPECT_TRUE(notes.empty());
    // Nothing but the input and the two outputs may remain, so a conversion that leaves a
    // temporary file behind fails here.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"in.sci", "out.sci", "p.png"}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureRoundTrip,
                         ::testing::Values(PictureCase{"DacValues", 1, 63, 0}, PictureCase{"ValuesAbove63", 2, 255, 0},
                                           PictureCase{"OneTrailingByte", 3, 63, 1},
                                           PictureCase{"LongTailAndHighValues", 4, 255, 5000}),
                         NamedCase());

// Fills the palette from its first component on and leaves the rest at the SciImage default; the
// list must not be longer than the palette, as std::copy checks no bounds. The pixel pattern steps
// by 7 modulo 256, which reaches all 256 indices within a row, and i / 320 shifts each row by one
// more, so pixel 320 is 2241 % 256 = 193.
formats::SciImage pictureWithPalette(std::initializer_list<std::uint8_t> firstComponents) {
    formats::SciImage picture;
    std::copy(firstComponents.begin(), firstComponents.end(), picture.palette.begin());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = std::uint8_t(i * 7 + i / 320);
    return picture;
}

TEST(PictureToPng, IsA320x200PalettedImageShowingTheDacColours) {
    // 6-bit value -> 8-bit: v*4 + v/16; above 63 the DAC keeps the low 6 bits.
    auto picture = pictureWithPalette({0, 1, 16, 31, 32, 63, 64, 65, 127, 255, 200, 40});
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(convert::writePng(convert::sciToPng(picture), bytes, &error)) << error;
    // The PNG signature takes 8 bytes, the IHDR length and type 8 more, and the width and height
    // another 8, so the bit depth is at offset 24 and the colour type at 25.
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 3) << "colour type: paletted";
    convert::PngImage png;
    ASSERT_TRUE(convert::readPng(bytes, 320, 200, {}, png, &error)) << error;
    ASSERT_TRUE(png.paletted);
    ASSERT_EQ(png.width, 320u);
    ASSERT_EQ(png.height, 200u);
    ASSERT_EQ(png.palette.size(), 256u);
    using Entry = std::array<std::uint8_t, 3>;
    // Worked through: 16 gives 64 + 1 = 65, 31 gives 124 + 1 = 125, and 64 keeps only its low 6
    // bits and gives 0. In entry 3, 200 becomes 8 and then 32, and 40 gives 160 + 2 = 162.
    EXPECT_EQ(png.palette[0], (Entry{0, 4, 65}));
    EXPECT_EQ(png.palette[1], (Entry{125, 130, 255}));
    EXPECT_EQ(png.palette[2], (Entry{0, 4, 255}));
    EXPECT_EQ(png.palette[3], (Entry{255, 32, 162}));
    EXPECT_EQ(png.palette[4], (Entry{0, 0, 0}));
    EXPECT_EQ(png.pixels, picture.pixels);
    EXPECT_TRUE(png.chunks.empty()) << "only chunks asked for are collected";
}

// Converts a PNG to out.sci in the given directory and returns its bytes. A failed conversion is
// reported with EXPECT, since ASSERT needs a function returning void, so the read below still
// runs. A second call with the same directory overwrites out.sci.
std::vector<std::uint8_t> convertToSci(const ScratchDir& dir, const std::string& png,
                                       std::vector<std::string>* notesOut = nullptr) {
    std::vector<std::string> notes;
    std::string error;
    EXPECT_TRUE(convert::convertPngToSci(png, dir.file("out.sci"), notes, &error)) << error;
    if (notesOut) *notesOut = notes;
    return readBytes(dir.file("out.sci"));
}

// The palette values are all at most 63, so they come back exactly from the 8-bit colours alone:
// 17 is shown as 69, and 69 >> 2 is 17. The header and tail are set to non-zero bytes first, so
// that the zero header and missing tail in the result prove something.
TEST(PngToPicture, WithoutTheChunkTakesPixelsAndPaletteWithAZeroHeader) {
    ScratchDir dir;
    formats::SciImage picture = pictureWithPalette({63, 0, 17, 5, 44, 63});
    picture.trailing = {1, 2, 3};
    picture.header.fill(0x5a);
    convert::PngImage png = convert::sciToPng(picture);
    png.chunks.clear();
    formats::SciImage expected = picture;
    expected.header.fill(0);
    expected.trailing.clear();
    EXPECT_EQ(convertToSci(dir, writePngFile(dir, "plain.png", png)), formats::serializeSci(expected));
}

TEST(PngToPicture, AShortPaletteLeavesTheOtherEntriesZero) {
    ScratchDir dir;
    convert::PngImage png;
    png.width = 320;
    png.height = 200;
    png.palette = {{255, 128, 3}, {8, 9, 10}};
    png.pixels.assign(64000, 1);
    png.pixels[0] = 0;
    formats::SciImage expected;
    // Each 8-bit component loses its low two bits: 255 becomes 63, 128 becomes 32 and 3 becomes 0,
    // while 8, 9 and 10 all become 2.
    std::uint8_t firstEntries[6] = {63, 32, 0, 2, 2, 2};
    std::copy(firstEntries, firstEntries + 6, expected.palette.begin());
    expected.pixels = png.pixels;
    EXPECT_EQ(convertToSci(dir, writePngFile(dir, "short.png", png)), formats::serializeSci(expected));
}

TEST(PngToPicture, AFourBitColourMappedPngIsUnpacked) {
    ScratchDir dir;
    std::vector<std::uint8_t> map;
    // Entry 5, for example, is (80, 250, 7), which the picture must store as (20, 62, 1).
    for (int i = 0; i < 16; ++i) map.insert(map.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i), 7});
    std::vector<std::uint8_t> indices(64000);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = std::uint8_t((i * 5 + i / 320) % 16);
    auto bytes = convert_test::encodeForeignPng(320, 200, PNG_FORMAT_RGB_COLORMAP, indices.data(), map);
    // The encoder picks the bit depth itself; without this check the test could pass on an 8-bit
    // PNG and never exercise the unpacking of two pixels per byte.
    ASSERT_EQ(bytes[24], 4) << "the fixture should be a 4-bit PNG";
    writeBytes(dir.file("four.png"), bytes);
    formats::SciImage expected;
    for (std::size_t i = 0; i < 48; ++i) expected.palette[i] = std::uint8_t(map[i] >> 2);
    expected.pixels = indices;
    EXPECT_EQ(convertToSci(dir, dir.file("four.png")), formats::serializeSci(expected));
}

// Truecolour and grey images get a palette in order of first appearance.
void expectPaletteBuiltFrom(const std::vector<std::uint8_t>& sci, const std::vector<std::array<std::uint8_t, 3>>& rgb) {
    formats::SciImage picture;
    std::string error;
    ASSERT_TRUE(formats::parseSci(sci, picture, &error)) << error;
    // The number of palette entries seen so far, which is also the only index a newly met colour
    // may take.
    std::size_t next = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        std::uint8_t index = picture.pixels[i];
        // An index below next refers back to an entry already seen, and one equal to next opens a
        // new entry; so the first pixel must have index 0.
        ASSERT_LE(index, next) << "pixel " << i << ": indices are given out in order";
        if (index == next) ++next;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(picture.palette[3 * index + c], rgb[i][c] >> 2) << "pixel " << i;
    }
    // Entries that no pixel opened must stay zero.
    for (std::size_t i = 3 * next; i < picture.palette.size(); ++i) ASSERT_EQ(picture.palette[i], 0) << i;
    EXPECT_EQ(picture.header, (std::array<std::uint8_t, 10>{}));
}

TEST(PngToPicture, ATruecolourPngWith256ColoursGetsABuiltPalette) {
    ScratchDir dir;
    std::vector<std::array<std::uint8_t, 3>> rgb(64000);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // 37 is odd, so the first 256 pixels already show all 256 colours. Some of them meet in 6
        // bits: colours 0 and 1 are (0, 85, 255) and (1, 84, 254), both stored as (0, 21, 63). The
        // helper accepts one entry or two for such a pair.
        unsigned colour = unsigned((i * 37 + i / 320) % 256);
        rgb[i] = {std::uint8_t(colour), std::uint8_t(colour ^ 0x55), std::uint8_t(255 - colour)};
    }
    writeBytes(dir.file("rgb.png"), convert_test::encodeForeignPng(320, 200, PNG_FORMAT_RGB, rgb.data()));
    expectPaletteBuiltFrom(convertToSci(dir, dir.file("rgb.png")), rgb);
}

TEST(PngToPicture, ASixteenBitGreyPngKeepsTheHighByte) {
    ScratchDir dir;
    std::vector<std::uint16_t> grey(64000);
    std::vector<std::array<std::uint8_t, 3>> rgb(64000);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        std::uint8_t level = std::uint8_t((i / 320) * 9 % 251);
        // Multiplying by 257 puts the level in both bytes, 0x12 becoming 0x1212, so the high byte
        // is the level itself. The expected colours are these plain levels, with no gamma
        // conversion.
        grey[i] = std::uint16_t(level * 257);
        rgb[i] = {level, level, level};
    }
    auto bytes = convert_test::encodeForeignPng(320, 200, PNG_FORMAT_LINEAR_Y, grey.data());
    ASSERT_EQ(bytes[24], 16) << "the fixture should be a 16-bit PNG";
    writeBytes(dir.file("grey.png"), bytes);
    expectPaletteBuiltFrom(convertToSci(dir, dir.file("grey.png")), rgb);
}

// A stored value has to be kept as long as the PNG still shows the colour it stands for: the 200
// in entry 0 is shown as 32, which by itself would convert back to 8. Only the two painted
// components may change, to 100 >> 2 = 25 and to 0.
TEST(PngToPicture, AnEditedPaletteComponentTakesTheNewValueAndTheOthersStayExact) {
    ScratchDir dir;
    formats::SciImage picture = pictureWithPalette({70, 10, 200, 1, 2, 3});
    picture.header = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    convert::PngImage png = convert::sciToPng(picture);
    png.palette[0][0] = 100;  // red of entry 0, stored as 70 (shown as 6 -> 24), painted over
    png.palette[1][2] = 0;    // blue of entry 1, stored as 3, painted black
    formats::SciImage expected = picture;
    expected.palette[0] = 25;
    expected.palette[5] = 0;
    EXPECT_EQ(convertToSci(dir, writePngFile(dir, "edited.png", png)), formats::serializeSci(expected));
}

// The chunk comes from a paletted picture whose palette is all zero, while the image is plain
// white RGBA. Header and tail must come from the chunk, but the palette must be built from the
// pixels: entry 0 becomes 63 and each pixel gets index 0.
TEST(PngToPicture, AChunkOnATruecolourImageStillGivesHeaderAndTail) {
    ScratchDir dir;
    formats::SciImage picture = pictureWithPalette({});
    picture.header = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    picture.trailing = {42, 43};
    convert::PngImage paletted = convert::sciToPng(picture);
    convert::PngImage png;
    png.width = 320;
    png.height = 200;
    png.paletted = false;
    png.chunks = paletted.chunks;
    png.pixels.assign(4 * 64000, 255);
    std::vector<std::string> notes;
    auto sci = convertToSci(dir, writePngFile(dir, "rgba.png", png), &notes);
    formats::SciImage result;
    std::string error;
    ASSERT_TRUE(formats::parseSci(sci, result, &error)) << error;
    EXPECT_EQ(result.header, picture.header);
    EXPECT_EQ(result.trailing, picture.trailing);
    EXPECT_EQ(result.palette[0], 63);
    EXPECT_EQ(result.pixels, std::vector<std::uint8_t>(64000, 0));
    EXPECT_EQ(notes.size(), 1u);
}

}  // namespace
