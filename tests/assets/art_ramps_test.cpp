// SPDX-License-Identifier: MIT
// Pictures in palettes of chosen ramps: the ramps fill the free entries in order, a shade drawn
// from a ramp keeps its entry, and colours between shades are an ordered pattern of the two.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "art_ramps.h"

namespace {

using assets::hex;
using assets::Ramp;

void fill(assets::Canvas& c, assets::Rgb colour) {
    cairo_rectangle(c.cr, 0, 0, c.width, c.unitsHigh);
    assets::setColour(c.cr, colour);
    cairo_fill(c.cr);
}

TEST(ArtRamps, ShadesRunEvenlyThroughTheKeysOnTheDacGrid) {
    // Black to white in 64 steps: every DAC level once, in order.
    std::vector<assets::Rgb> grey = assets::rampShades(Ramp{{hex(0x000000), hex(0xffffff)}, 64});
    ASSERT_EQ(grey.size(), 64u);
    for (int k = 0; k < 64; ++k) EXPECT_DOUBLE_EQ(grey[std::size_t(k)].g, k / 63.0) << k;
    // Three keys, five steps: the middle step is the middle key.
    std::vector<assets::Rgb> three = assets::rampShades(Ramp{{hex(0xff0000), hex(0x00ff00), hex(0x0000ff)}, 5});
    ASSERT_EQ(three.size(), 5u);
    EXPECT_DOUBLE_EQ(three[2].g, 1.0);
    EXPECT_DOUBLE_EQ(three[2].r, 0.0);
    EXPECT_DOUBLE_EQ(three[4].b, 1.0);
    // rampShade clamps to the ends.
    EXPECT_DOUBLE_EQ(assets::rampShade(Ramp{{hex(0x000000), hex(0xffffff)}, 4}, 9).r, 1.0);
}

TEST(ArtRamps, RampsFillTheEntriesInOrderAndShadesKeepTheirEntry) {
    // Entries 30, 31, 40, 41, 42: the first ramp's two shades, then the second ramp's three.
    const std::vector<int> entries = {30, 31, 40, 41, 42};
    const std::vector<Ramp> ramps = {{{hex(0x000000), hex(0xff0000)}, 2}, {{hex(0x0000ff), hex(0xffffff)}, 3}};
    const struct {
        assets::Rgb colour;
        int entry;
    } cases[] = {{hex(0x000000), 30}, {hex(0xff0000), 31}, {hex(0x0000ff), 40}, {hex(0xffffff), 42}};
    for (const auto& t : cases) {
        assets::Canvas c(320, 200);
        fill(c, t.colour);
        formats::SciImage img;
        std::string error;
        ASSERT_TRUE(assets::drawInRamps(c, ramps, entries, img, error)) << error;
        EXPECT_EQ(std::set<std::uint8_t>(img.pixels.begin(), img.pixels.end()),
                  std::set<std::uint8_t>{std::uint8_t(t.entry)});
        // The palette: entry 31 pure red, 41 halfway from blue to white, the rest black.
        EXPECT_EQ(img.palette[3 * 31], 63);
        EXPECT_EQ(img.palette[3 * 41 + 2], 63);
        EXPECT_EQ(img.palette[3 * 41], 32);
        for (int e : {0, 29, 32, 39, 43, 255})
            EXPECT_EQ(img.palette[3 * e] + img.palette[3 * e + 1] + img.palette[3 * e + 2], 0) << e;
    }
}

TEST(ArtRamps, ColourBetweenTwoShadesIsAPatternOfThoseTwo) {
    assets::Canvas c(320, 200);
    fill(c, hex(0x808080));
    formats::SciImage img;
    std::string error;
    ASSERT_TRUE(assets::drawInRamps(c, {{{hex(0x000000), hex(0xffffff)}, 16}}, assets::entryRange(0, 15), img, error))
        << error;
    // Grey 128 lies between shades 7 (119) and 8 (136): both, in every 4x4 block.
    std::set<std::uint8_t> used(img.pixels.begin(), img.pixels.end());
    EXPECT_EQ(used, (std::set<std::uint8_t>{7, 8}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.pixels[std::size_t(y + 4) * 320 + x + 8], img.pixels[std::size_t(y) * 320 + x]);
}

// A shade of a fine ramp (its neighbours 4 apart) is laid down flat, not dithered into them.
TEST(ArtRamps, ShadeOfAFineRampStaysFlat) {
    assets::Canvas c(320, 200);
    fill(c, assets::rampShade(Ramp{{hex(0x000000), hex(0xffffff)}, 64}, 20));
    formats::SciImage img;
    std::string error;
    ASSERT_TRUE(
        assets::drawInRamps(c, {{{hex(0x000000), hex(0xffffff)}, 64}}, assets::entryRange(100, 163), img, error))
        << error;
    EXPECT_EQ(std::set<std::uint8_t>(img.pixels.begin(), img.pixels.end()), std::set<std::uint8_t>{120});
}

TEST(ArtRamps, RefusesMoreShadesThanEntriesAndBadEntryLists) {
    assets::Canvas c(320, 200);
    fill(c, hex(0x000000));
    formats::SciImage img;
    const Ramp grey{{hex(0x000000), hex(0xffffff)}, 8};
    const struct {
        std::vector<Ramp> ramps;
        std::vector<int> entries;
        const char* says;
    } cases[] = {
        {{grey}, assets::entryRange(0, 6), "more shades"},
        {{grey}, {0, 1, 2, 3, 4, 5, 6, 6}, "distinct"},
        {{grey}, {0, 1, 2, 3, 4, 5, 6, 256}, "distinct"},
        {{}, assets::entryRange(0, 7), "at least one ramp"},
    };
    for (const auto& t : cases) {
        std::string error;
        EXPECT_FALSE(assets::drawInRamps(c, t.ramps, t.entries, img, error));
        EXPECT_NE(error.find(t.says), std::string::npos) << error;
    }
    assets::Canvas small(32, 20);
    std::string error;
    EXPECT_FALSE(assets::drawInRamps(small, {grey}, assets::entryRange(0, 7), img, error));
}

}  // namespace
