// SPDX-License-Identifier: MIT
// The asset maker's pictures, sprites and font: layouts, palette limits, shared colours, glyph
// placement and byte-for-byte repeatable output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "makers.h"
#include "sci_format.h"
#include "spr_format.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty vector with no error of its own, so a caller
// that compares contents has to check first that the file exists.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// mkdtemp replaces the six X characters in place, so the pattern has to be a writable string that
// already holds the full path. The function returns a value, which rules out the fatal ASSERT
// macros; a failure is recorded and the path is still returned. The caller removes the folder.
fs::path freshFolder(const char* tag) {
    std::string pattern = (fs::temp_directory_path() / (std::string("snv-assets-") + tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    return pattern;
}

// The makers run in turn and stop at the first that fails, so error holds that maker's message and
// the later ones have not run.
bool runMakers(const fs::path& dir, std::string& error) {
    return assets::makePictures(dir.string(), error) && assets::makeSprites(dir.string(), error) &&
           assets::makeFont(dir.string(), error);
}

// The font sheet is not listed, because it has its own layout and tests; the two-run test adds it
// to the expected file count as the final 1.
const char* const kPictures[] = {"a.sci",        "EN.sci",       "tva.sci",   "tre.sci",    "fyra.sci", "fem.sci",
                                 "6.sci",        "sju.sci",      "atta.sci",  "nio.sci",    "tio.sci",  "sma.sci",
                                 "indianer.sci", "indiabak.sci", "nalle.sci", "inrbild.sci"};

// Limits for one sprite. minSide bounds the width alone; the least height is 20 for all of them.
// maxColours keeps a list clear of the next base: base 5 with 10 colours covers entries 5 to 14,
// and the next sprite starts at 15.
struct SpriteRule {
    const char* file;
    int paletteBase;
    int maxColours;
    int minSide, maxWidth, maxHeight;
};

// Palette bases as the demo loads them; each colour list must stay below the next base.
const SpriteRule kSprites[] = {
    {"indi1.spr", 5, 10, 30, 48, 50},     {"indi2.spr", 15, 10, 30, 48, 50},    {"d_indi1.spr", 100, 20, 20, 50, 50},
    {"cp1.spr", 120, 10, 20, 50, 50},     {"cp2.spr", 130, 10, 20, 50, 50},     {"cp3.spr", 140, 10, 20, 50, 50},
    {"d_indi2.spr", 140, 10, 20, 50, 50}, {"d_indi3.spr", 150, 10, 20, 50, 50}, {"d_indi4.spr", 160, 16, 20, 50, 50},
};

// Where each glyph must be, written out from the glyph map rather than computed by the maker.
struct GlyphSpot {
    std::uint8_t ch;
    // band is the top pixel row of a strip 20 rows high, and column is the left pixel column of
    // the glyph's cell.
    int band, column;
};

// Cells start 16 columns apart, so the 19 letters A to S take columns 0 to 288 of the first band.
// T to Z end at column 96 in the second band, which puts the next three glyphs at 112, 128 and
// 144. A new glyph in the font has to be entered here too, or the stray-ink test reports it.
std::vector<GlyphSpot> expectedGlyphs() {
    std::vector<GlyphSpot> v;
    for (int c = 'A'; c <= 'S'; ++c) v.push_back({std::uint8_t(c), 0, 16 * (c - 'A')});
    for (int c = 'T'; c <= 'Z'; ++c) v.push_back({std::uint8_t(c), 20, 16 * (c - 'T')});
    v.push_back({0x8F, 20, 112});
    v.push_back({0x8E, 20, 128});
    v.push_back({0x99, 20, 144});
    for (int c = '0'; c <= '9'; ++c) v.push_back({std::uint8_t(c), 40, 16 * (c - '0')});
    const char marks[] = "-!?.,@\"():*";
    // The bound is the 11 marks themselves; the array has a twelfth element, the string's
    // terminating zero.
    for (int i = 0; i < 11; ++i) v.push_back({std::uint8_t(marks[i]), 60, 16 * i});
    return v;
}

// The makers run once for the whole suite and every test reads the same output folder. Tests must
// not write to it, or their results would depend on the order they run in.
class AssetMaker : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(freshFolder("once"));
        std::string error;
        // The outcome is stored here rather than asserted, and SetUp reports it in front of each
        // test.
        made_ = runMakers(*dir_, error);
        error_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        // The overload with an error code keeps a failed clean-up from throwing out of the
        // teardown.
        fs::remove_all(*dir_, ignored);
        delete dir_;
        delete error_;
    }
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to read
    // files that were not made.
    void SetUp() override { ASSERT_TRUE(made_) << *error_; }

    // Reads and parses the file anew on each call. EXPECT is used because ASSERT cannot return
    // from a function with a result; after a parse failure the test carries on with whatever the
    // image then holds.
    static formats::SciImage picture(const char* name) {
        formats::SciImage img;
        std::string error;
        EXPECT_TRUE(formats::parseSci(readBytes(*dir_ / name), img, &error)) << name << ": " << error;
        return img;
    }
    static formats::SprImage sprite(const char* name) {
        formats::SprImage spr;
        std::string error;
        EXPECT_TRUE(formats::parseSpr(readBytes(*dir_ / name), spr, &error)) << name << ": " << error;
        return spr;
    }

    // These are static because the suite's set-up runs before any fixture object exists.
    static fs::path* dir_;
    static bool made_;
    static std::string* error_;
};

fs::path* AssetMaker::dir_ = nullptr;
bool AssetMaker::made_ = false;
std::string* AssetMaker::error_ = nullptr;

TEST_F(AssetMaker, EveryPictureHasTheFixedLayoutAndDacPalette) {
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        ASSERT_EQ(fs::file_size(*dir_ / name), formats::kSciFileSize);
        formats::SciImage img = picture(name);
        // Palette components are 6-bit DAC levels, so 63 is the brightest allowed.
        EXPECT_LE(*std::max_element(img.palette.begin(), img.palette.end()), 63);
        // Ramps of chosen shades over the 256 entries: at least 128 different colours on screen
        // (entries holding the same colour count once).
        std::set<std::uint32_t> colours;
        // Each pixel is looked up in the palette and its three components are packed into one
        // number, so that equal colours in different entries collapse: levels 63, 32, 0 become
        // 0x3F2000.
        for (std::uint8_t p : img.pixels)
            colours.insert(std::uint32_t(img.palette[3 * p]) << 16 | std::uint32_t(img.palette[3 * p + 1]) << 8 |
                           img.palette[3 * p + 2]);
        EXPECT_GE(colours.size(), 128u);
    }
}

TEST_F(AssetMaker, PicturesAreAllDifferent) {
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* name : kPictures) {
        formats::SciImage img = picture(name);
        // Only the pixel indices are compared, so two pictures with the same indices and different
        // palettes still count as a repeat.
        for (const auto& other : seen) EXPECT_NE(img.pixels, other) << name << " repeats an earlier picture";
        seen.push_back(img.pixels);
    }
}

TEST_F(AssetMaker, CampPictureLeavesTheDancersEntriesUnused) {
    formats::SciImage img = picture("indiabak.sci");
    // Entries 5 to 24 are the ranges of the two dancer sprites, 5 to 14 and 15 to 24. A background
    // pixel using one of them would change colour when the sprites' colours are loaded.
    for (std::size_t i = 0; i < img.pixels.size(); ++i)
        ASSERT_FALSE(img.pixels[i] >= 5 && img.pixels[i] <= 24)
            << "pixel " << i % 320 << "," << i / 320 << " uses entry " << int(img.pixels[i]);
}

// The dancer steps along the row from y = 150 down; the flames (bright yellow and orange) burn
// above it, so he never stands in the fire.
TEST_F(AssetMaker, CampFireBurnsAboveTheDancersRow) {
    formats::SciImage img = picture("indiabak.sci");
    int flames = 0;
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const std::uint8_t* c = &img.palette[3 * std::size_t(img.pixels[i])];
        // Levels run from 0 to 63. High red with fairly high green takes in yellow and orange, and
        // the blue limit keeps white and pale grey out.
        if (c[0] < 55 || c[1] < 40 || c[2] >= 40) continue;
        ++flames;
        // Pixels are stored row by row, 320 to a row, so index 48000 is the first pixel of row 150
        // and the first that would fail.
        EXPECT_LT(i / 320, 150u) << "flame colour at " << i % 320 << "," << i / 320;
    }
    // Without this count a picture with no flames at all would pass the row check.
    EXPECT_GT(flames, 50) << "the camp has its fire";
}

TEST_F(AssetMaker, SpritesFitTheirColourRangesAndSizes) {
    for (const SpriteRule& rule : kSprites) {
        SCOPED_TRACE(rule.file);
        formats::SprImage spr = sprite(rule.file);
        int n = int(spr.colours.size() / 3);
        EXPECT_GE(n, 2);
        EXPECT_LE(n, rule.maxColours);
        EXPECT_LE(*std::max_element(spr.colours.begin(), spr.colours.end()), 63);
        EXPECT_TRUE(spr.trailing.empty());
        EXPECT_GE(spr.width, rule.minSide);
        EXPECT_LE(spr.width, rule.maxWidth);
        EXPECT_GE(spr.height, 20);
        EXPECT_LE(spr.height, rule.maxHeight);
        ASSERT_EQ(spr.pixels.size(), std::size_t(spr.width) * spr.height);
        std::size_t opaque = 0;
        for (std::uint8_t v : spr.pixels) {
            // Pixel values count from 1: value 1 is the transparent background and n is the last
            // colour in the list, so 0 or n + 1 would point outside it.
            ASSERT_GE(v, 1);
            ASSERT_LE(v, n);
            opaque += v != 1;
        }
        // A real figure: neither empty nor a solid block.
        EXPECT_GT(opaque, spr.pixels.size() / 5);
        EXPECT_LT(opaque, spr.pixels.size());
    }
}

// A sprite's rows are unbroken: nothing of its drawing runs off to the side as a stray line (as
// a tent's guy line once did across the swarm), and no row has a hole between its ends.
TEST_F(AssetMaker, TentAndDrumSpritesHaveNoStrayPixels) {
    for (const char* name : {"cp1.spr", "cp2.spr"}) {
        SCOPED_TRACE(name);
        formats::SprImage spr = sprite(name);
        for (int y = 0; y < spr.height; ++y) {
            int runs = 0;
            for (int x = 0; x < spr.width; ++x) {
                const bool opaque = spr.pixels[std::size_t(y * spr.width + x)] != 1;
                const bool before = x > 0 && spr.pixels[std::size_t(y * spr.width + x - 1)] != 1;
                // A run starts at an opaque pixel whose left neighbour is transparent or off the
                // sprite. A row like "..##.#" has two runs and fails; an empty row has none and
                // passes.
                runs += opaque && !before;
            }
            EXPECT_LE(runs, 1) << "row " << y;
        }
    }
}

TEST_F(AssetMaker, SpritesOnOneBaseShareTheirColourList) {
    // Both sprites use base 140, so the two lists load into the same entries. If they differed,
    // loading one would recolour the other.
    EXPECT_EQ(sprite("cp3.spr").colours, sprite("d_indi2.spr").colours);
}

TEST_F(AssetMaker, CampDancerHasTwoDifferentSteps) {
    formats::SprImage a = sprite("indi1.spr"), b = sprite("indi2.spr");
    // Equal sizes are required before the loop below, which uses one index for both pixel arrays.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    std::size_t differing = 0;
    // Compares outlines, not colours: a pixel counts only when it is opaque in one step and
    // transparent in the other. At 48 by 50 pixels, more than 120 must differ.
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += (a.pixels[i] == 1) != (b.pixels[i] == 1);
    EXPECT_GT(differing, a.pixels.size() / 20);
}

TEST_F(AssetMaker, FontSlotsKeepTheirFirstColumnBackground) {
    formats::SciImage img = picture("font.sci");
    for (int row = 0; row < 80; ++row)
        for (int col = 0; col < 320; col += 16)
            ASSERT_EQ(img.pixels[row * 320 + col], 0) << "column " << col << " row " << row;
}

TEST_F(AssetMaker, EveryMappedGlyphHasInkInItsRowColour) {
    formats::SciImage img = picture("font.sci");
    std::set<std::vector<std::uint8_t>> shapes;
    for (const GlyphSpot& g : expectedGlyphs()) {
        SCOPED_TRACE(testing::Message() << "glyph 0x" << std::hex << int(g.ch));
        std::vector<std::uint8_t> shape;
        int ink = 0;
        for (int r = 0; r < 20; ++r)
            for (int k = 0; k < 17; ++k) {
                std::uint8_t v = img.pixels[(g.band + r) * 320 + g.column + k];
                shape.push_back(v);
                if (v == 0) continue;
                ++ink;
                // The palette entry depends only on the row within the band: the top row uses
                // entry 1 and the bottom row entry 20. This lets one palette ramp shade all the
                // glyphs alike.
                EXPECT_EQ(v, 1 + r) << "column " << k << " row " << r;
            }
        EXPECT_GE(ink, 6);
        shapes.insert(shape);
    }
    // The set drops duplicates, so a smaller size means that two characters have the same pixels.
    EXPECT_EQ(shapes.size(), expectedGlyphs().size()) << "two characters share one glyph";
    // The ramp the glyph rows use is visible on the font's own palette.
    for (int e = 1; e <= 20; ++e)
        EXPECT_GT(img.palette[3 * e] + img.palette[3 * e + 1] + img.palette[3 * e + 2], 30) << "entry " << e;
}

// Letters drawn 17 columns apart, as the demo draws text, keep even gaps: a narrow letter such
// as I stands in the middle of its cell and is drawn wide enough (serifs), so that no word falls
// apart around it ("SNORKELVI SAN"). Every pair of capitals and digits leaves 2 to 5 blank
// columns between their inks.
TEST_F(AssetMaker, FontLettersLeaveEvenGapsBetweenThem) {
    formats::SciImage img = picture("font.sci");
    struct Ink {
        std::uint8_t ch;
        int left, right;  // blank columns of the 17 before and after the ink
    };
    std::vector<Ink> inks;
    for (const GlyphSpot& g : expectedGlyphs()) {
        // Punctuation is left out of the spacing rule; the codes from 0x80 up are the three extra
        // capitals of the second band.
        if (!(std::isalnum(g.ch) || g.ch >= 0x80)) continue;
        // Both start outside the cell, so the first ink pixel sets them and a last of -1
        // afterwards means a blank glyph.
        int first = 17, last = -1;
        for (int r = 0; r < 20; ++r)
            for (int k = 0; k < 17; ++k)
                if (img.pixels[(g.band + r) * 320 + g.column + k] != 0) {
                    first = std::min(first, k);
                    last = std::max(last, k);
                }
        ASSERT_GE(last, 0) << "glyph 0x" << std::hex << int(g.ch) << " has no ink";
        // Ink in columns 2 to 14 leaves 2 blank columns on each side, since 16 is the last column
        // of the cell.
        inks.push_back({g.ch, first, 16 - last});
    }
    // Every ordered pair is tried, a letter with itself included, because the gap is the right
    // margin of the first plus the left margin of the second and AB can differ from BA.
    for (const Ink& a : inks)
        for (const Ink& b : inks) {
            EXPECT_GE(a.right + b.left, 2) << a.ch << b.ch;
            EXPECT_LE(a.right + b.left, 5) << a.ch << b.ch;
        }
}

TEST_F(AssetMaker, FontAtlasHasNoInkOutsideTheMappedGlyphs) {
    formats::SciImage img = picture("font.sci");
    // One flag for each pixel of the four glyph bands, 80 rows in all. Cells overlap by a column,
    // so some flags are set twice.
    std::vector<bool> covered(320 * 80, false);
    for (const GlyphSpot& g : expectedGlyphs())
        for (int r = 0; r < 20; ++r)
            for (int k = 0; k < 17; ++k) covered[(g.band + r) * 320 + g.column + k] = true;
    for (int i = 0; i < 320 * 80; ++i)
        if (!covered[i]) {
            ASSERT_EQ(img.pixels[i], 0) << "stray ink at " << i % 320 << "," << i / 320;
        }
}

TEST(AssetMakerRuns, TwoRunsGiveIdenticalBytes) {
    fs::path first = freshFolder("first"), second = freshFolder("second");
    std::string error;
    ASSERT_TRUE(runMakers(first, error)) << error;
    ASSERT_TRUE(runMakers(second, error)) << error;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(first)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Checked before the contents, because a missing file would read as empty.
        ASSERT_TRUE(fs::exists(second / entry.path().filename()));
        EXPECT_EQ(readBytes(entry.path()), readBytes(second / entry.path().filename()));
        ++files;
    }
    // 16 pictures, 9 sprites and the font make 26. The count catches an empty first folder, for
    // which the loop would compare nothing, and any unexpected extra file.
    EXPECT_EQ(files, std::size(kPictures) + std::size(kSprites) + 1);
    std::error_code ignored;
    fs::remove_all(first, ignored);
    fs::remove_all(second, ignored);
}

TEST(AssetMakerRuns, MissingOutputFolderIsReportedNotIgnored) {
    fs::path gone = fs::temp_directory_path() / "snv-assets-no-such-folder" / "deeper";
    using Maker = bool (*)(const std::string&, std::string&);
    // Each maker is called on its own; through runMakers the first failure would hide the other
    // two.
    for (Maker make : {Maker(assets::makePictures), Maker(assets::makeSprites), Maker(assets::makeFont)}) {
        std::string error;
        EXPECT_FALSE(make(gone.string(), error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
