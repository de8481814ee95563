// SPDX-License-Identifier: MIT
// Images of more colours than a picture or a sprite holds: reduced to a palette of 6-bit entries
// close to the image, dithered as asked, the same bytes every time; images that fit convert as
// they always did.
#include "convert/convert_fixtures.h"

#include "convert_command.h"
#include "dac_colour.h"
#include "picture_png.h"
#include "sprite_png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using convert_test::readBytes;
using convert_test::rgbaPng;
using convert_test::ScratchDir;
using convert_test::writeBytes;

// A photo-like picture: smooth light and shade with some colour in it, some 30000 colours.
void photoPixel(std::size_t i, std::uint8_t* p) {
    double x = double(i % 320), y = double(i / 320);
    double light = 120 + 90 * std::sin(x / 37 + y / 53) * std::cos(y / 71);
    p[0] = std::uint8_t(std::clamp(light + 40 * std::sin(y / 30), 0.0, 255.0));
    p[1] = std::uint8_t(std::clamp(light + 10 * std::sin((x + y) / 23), 0.0, 255.0));
    p[2] = std::uint8_t(std::clamp(light - 40 * std::cos(x / 45), 0.0, 255.0));
    p[3] = 255;
}

// A ramp along the rows, alike down each column, through more colours than the DAC shows in a
// palette (the red rises every fifth column, the green goes up and down by one): a dither
// shows in how the rows differ.
void columnPixel(std::size_t i, std::uint8_t* p) {
    int x = int(i % 320);
    p[0] = convert::dacTo8(std::uint8_t(x / 5));
    p[1] = convert::dacTo8(std::uint8_t(std::abs(x % 64 - 32)));
    p[2] = convert::dacTo8(20);
    p[3] = 255;
}

formats::SciImage toPicture(const std::vector<std::uint8_t>& png, const convert::QuantiseOptions& options,
                            std::vector<std::string>& notes) {
    ScratchDir dir;
    writeBytes(dir.file("in.png"), png);
    std::string error;
    EXPECT_TRUE(convert::convertPngToSci(dir.file("in.png"), dir.file("out.sci"), notes, &error, options)) << error;
    formats::SciImage sci;
    EXPECT_TRUE(formats::parseSci(readBytes(dir.file("out.sci")), sci, &error)) << error;
    return sci;
}

// The peak signal-to-noise ratio of the picture as the DAC shows it against the image.
double psnr(const formats::SciImage& sci, const std::function<void(std::size_t, std::uint8_t*)>& pixel) {
    double sum = 0;
    for (std::size_t i = 0; i < 64000; ++i) {
        std::uint8_t want[4];
        pixel(i, want);
        for (int c = 0; c < 3; ++c) {
            double d = double(want[c]) - convert::dacTo8(sci.palette[3 * sci.pixels[i] + std::size_t(c)]);
            sum += d * d;
        }
    }
    return 10 * std::log10(255.0 * 255.0 / (sum / (3 * 64000.0)));
}

bool rowsEqual(const formats::SciImage& sci, int a, int b) {
    return std::equal(sci.pixels.begin() + 320 * a, sci.pixels.begin() + 320 * (a + 1), sci.pixels.begin() + 320 * b);
}

struct DitherCase {
    const char* name;
    convert::Dither dither;
    double leastPsnr;  // on the photo
};

class PictureQuantised : public ::testing::TestWithParam<DitherCase> {};

TEST_P(PictureQuantised, IsCloseToTheImageInItsOwnPatternAndTheSameEveryTime) {
    const DitherCase& c = GetParam();
    std::vector<std::string> notes;
    formats::SciImage photo = toPicture(rgbaPng(320, 200, photoPixel), {c.dither, 0}, notes);
    EXPECT_GE(psnr(photo, photoPixel), c.leastPsnr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "the image has more than 256 colours; reduced to 256");
    std::vector<std::string> again;
    EXPECT_EQ(formats::serializeSci(toPicture(rgbaPng(320, 200, photoPixel), {c.dither, 0}, again)),
              formats::serializeSci(photo));
    // Its PNG shows the palette the DAC shows, so the PNG converts back to the same picture.
    formats::SciImage back;
    std::string error;
    ASSERT_TRUE(convert::pngToSci(convert::sciToPng(photo), back, again, &error)) << error;
    EXPECT_EQ(formats::serializeSci(back), formats::serializeSci(photo));

    formats::SciImage columns = toPicture(rgbaPng(320, 200, columnPixel), {c.dither, 0}, notes);
    bool allRowsAlike = true, repeatsEveryFourRows = true;
    for (int y = 1; y < 200; ++y) allRowsAlike = allRowsAlike && rowsEqual(columns, 0, y);
    for (int y = 4; y < 200; ++y) repeatsEveryFourRows = repeatsEveryFourRows && rowsEqual(columns, y - 4, y);
    EXPECT_EQ(allRowsAlike, c.dither == convert::Dither::none);
    EXPECT_EQ(repeatsEveryFourRows, c.dither != convert::Dither::floydSteinberg);
}

INSTANTIATE_TEST_SUITE_P(Dithers, PictureQuantised,
                         ::testing::Values(DitherCase{"FloydSteinberg", convert::Dither::floydSteinberg, 33},
                                           DitherCase{"None", convert::Dither::none, 35},
                                           DitherCase{"Ordered", convert::Dither::ordered, 29}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureQuantised, FewerColoursLeaveTheRestOfThePaletteFree) {
    // A paletted image that uses entry 200 must move into the first 64 as well.
    convert::PngImage paletted;
    paletted.width = 320;
    paletted.height = 200;
    for (int i = 0; i < 256; ++i) paletted.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), 90});
    for (std::size_t i = 0; i < 64000; ++i) paletted.pixels.push_back(std::uint8_t(i % 320 * 256 / 320));
    std::vector<std::uint8_t> palettedBytes;
    std::string error;
    ASSERT_TRUE(convert::writePng(paletted, palettedBytes, &error)) << error;
    const struct {
        const char* name;
        std::vector<std::uint8_t> png;
        int colours;
    } cases[] = {{"photo", rgbaPng(320, 200, photoPixel), 100}, {"paletted", palettedBytes, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notes;
        formats::SciImage sci = toPicture(c.png, {convert::Dither::floydSteinberg, c.colours}, notes);
        EXPECT_LT(*std::max_element(sci.pixels.begin(), sci.pixels.end()), c.colours);
        EXPECT_TRUE(std::all_of(sci.palette.begin() + 3 * c.colours, sci.palette.end(), [](int v) { return v == 0; }));
        EXPECT_GT(std::set<std::uint8_t>(sci.pixels.begin(), sci.pixels.end()).size(), std::size_t(c.colours) / 2);
    }
}

// 257 colours, then 256: the first is reduced, the second converts as before whatever the
// options, its palette built first colour first.
TEST(PictureQuantised, OnlyAnImageThatDoesNotFitIsReduced) {
    // Colours the DAC tells apart.
    auto colour = [](unsigned k, std::uint8_t* p) {
        p[0] = convert::dacTo8(std::uint8_t(k % 64));
        p[1] = convert::dacTo8(std::uint8_t(k / 64 * 15));
        p[2] = 0;
        p[3] = 255;
    };
    std::vector<std::string> notes;
    auto tooMany = [&](std::size_t i, std::uint8_t* p) { colour(unsigned(i % 257), p); };
    formats::SciImage reduced = toPicture(rgbaPng(320, 200, tooMany), {}, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("the image has more than 256 colours; reduced to ", 0), 0u) << notes[0];
    EXPECT_GE(psnr(reduced, tooMany), 40);
    std::vector<std::uint8_t> fits = rgbaPng(320, 200, [&](std::size_t i, std::uint8_t* p) { colour(i % 256, p); });
    notes.clear();
    std::vector<std::uint8_t> plain = formats::serializeSci(toPicture(fits, {}, notes));
    EXPECT_TRUE(notes.empty());
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(plain[10 + 3 * i + 1], i / 64 * 15) << "entry " << i << " in order";
    for (convert::Dither d : {convert::Dither::none, convert::Dither::ordered})
        EXPECT_EQ(formats::serializeSci(toPicture(fits, {d, 256}, notes)), plain);
}

// A sprite of a photo inside a transparent frame, with more opaque colours than a sprite holds.
void framedPhotoPixel(std::size_t i, std::uint8_t* p) {
    std::size_t x = i % 200, y = i / 200;
    photoPixel(y * 320 + x, p);
    if (x < 10 || y < 10 || x >= 190 || y >= 140) p[0] = 40, p[1] = 50, p[2] = 60, p[3] = 0;
}

TEST(SpriteQuantised, KeepsTheTransparentPixelsAndReducesTheOpaqueOnes) {
    const struct {
        const char* name;
        int colours;       // asked for; 0: as many as a sprite holds
        std::size_t most;  // opaque colours at most
        double leastPsnr;  // of the opaque pixels
    } cases[] = {{"as many as fit", 0, 254, 36}, {"sixteen", 16, 16, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeBytes(dir.file("in.png"), rgbaPng(200, 150, framedPhotoPixel));
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(convert::convertPngToSpr(dir.file("in.png"), dir.file("out.spr"), 30, notes, &error,
                                             {convert::Dither::floydSteinberg, c.colours}))
            << error;
        formats::SprImage sprite;
        ASSERT_TRUE(formats::parseSpr(readBytes(dir.file("out.spr")), sprite, &error)) << error;
        ASSERT_EQ(sprite.width, 200);
        std::size_t count = sprite.colours.size() / 3;
        EXPECT_LE(count, c.most + 1);
        EXPECT_GT(count, c.most / 2);
        EXPECT_EQ(std::vector<std::uint8_t>(sprite.colours.begin(), sprite.colours.begin() + 3),
                  (std::vector<std::uint8_t>{10, 12, 15}))
            << "list entry 0 is the transparent pixels' colour";
        double sum = 0;
        std::size_t opaque = 0;
        for (std::size_t i = 0; i < sprite.pixels.size(); ++i) {
            std::uint8_t want[4];
            framedPhotoPixel(i, want);
            std::uint8_t v = sprite.pixels[i];
            ASSERT_EQ(v == 1, want[3] == 0) << "pixel " << i;
            ASSERT_LE(v, count);
            if (v == 1) continue;
            ++opaque;
            for (int k = 0; k < 3; ++k) {
                double d = double(want[k]) - convert::dacTo8(sprite.colours[3 * (v - 1) + std::size_t(k)]);
                sum += d * d;
            }
        }
        double db = 10 * std::log10(255.0 * 255.0 / (sum / (3.0 * double(opaque))));
        EXPECT_GE(db, c.leastPsnr);
    }
}

// 255 opaque colours and a transparent pixel: one colour too many, reduced to at most 254, each
// pixel within a step of its colour.
TEST(SpriteQuantised, OneOpaqueColourTooManyIsReduced) {
    ScratchDir dir;
    // 256 is too wide: two rows of 128.
    writeBytes(dir.file("in.png"), rgbaPng(128, 2, [](std::size_t i, std::uint8_t* p) {
                   p[0] = convert::dacTo8(std::uint8_t(i % 64));
                   p[1] = convert::dacTo8(std::uint8_t(i / 64 * 15));
                   p[2] = 0;
                   p[3] = i == 0 ? 0 : 255;
               }));
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(convert::convertPngToSpr(dir.file("in.png"), dir.file("out.spr"), 0, notes, &error)) << error;
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("the image has more than 254 opaque colours; reduced to ", 0), 0u) << notes[0];
    formats::SprImage sprite;
    ASSERT_TRUE(formats::parseSpr(readBytes(dir.file("out.spr")), sprite, &error)) << error;
    EXPECT_LE(sprite.colours.size() / 3, 255u);
    EXPECT_EQ(sprite.pixels[0], 1);
    for (std::size_t i = 1; i < 256; ++i) {
        std::uint8_t v = sprite.pixels[i];
        ASSERT_GE(v, 2) << "pixel " << i << " is opaque";
        EXPECT_LE(std::abs(sprite.colours[3 * (v - 1)] - int(i % 64)), 1) << "pixel " << i;
        EXPECT_LE(std::abs(sprite.colours[3 * (v - 1) + 1] - int(i / 64 * 15)), 1) << "pixel " << i;
    }
}

}  // namespace
