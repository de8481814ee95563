// SPDX-License-Identifier: MIT
// Refused conversions leave the output as it was, and the command line's exit statuses.
#include "platform/common/command_line.h"
#include "convert/convert_fixtures.h"

#include "convert_command.h"
#include "picture_png.h"
#include "png_codec.h"
#include "sprite_png.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using convert_test::readBytes;
using convert_test::rgbaPng;
using convert_test::ScratchDir;
using convert_test::writeBytes;

// Sentinel contents put in the output path before each refused conversion. Reading back exactly
// these three bytes shows that the converter neither truncated, replaced nor removed an output
// that already existed.
const std::vector<std::uint8_t> kOldOutput = {'o', 'l', 'd'};

// EXPECT_TRUE is used because the fatal ASSERT forms need a function returning void. After a
// failed write the caller carries on with whatever bytes were produced, and the test is already
// marked as failed.
std::vector<std::uint8_t> encode(const convert::PngImage& png) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(convert::writePng(png, bytes, &error)) << error;
    return bytes;
}

// Every pixel is index 1, the white entry of a two-colour opaque palette, so in the size cases
// only the dimensions can be objected to. The cast makes the product a size_t rather than a 32-bit
// multiplication.
convert::PngImage palettedImage(std::uint32_t width, std::uint32_t height) {
    convert::PngImage png;
    png.width = width;
    png.height = height;
    png.palette = {{0, 0, 0}, {255, 255, 255}};
    png.pixels.assign(std::size_t(width) * height, 1);
    return png;
}

// Built from a default-constructed SciImage, so it goes through the same encoder as real output.
// The truncation case needs a file that is good until it is cut.
std::vector<std::uint8_t> validPicturePng() { return encode(convert::sciToPng(formats::SciImage{})); }

// Selects the converter in the switch of the Refusal test. A new value needs a branch there,
// otherwise ok stays false and the test fails only on its message checks.
enum class Command { SciToPng, PngToSci, SprToPng, PngToSpr };

struct RefusalCase {
    const char* name;
    Command command;
    // A function rather than ready bytes, so that the input is built while its own case runs and a
    // failed encode is reported against that case, not while the table is being set up.
    std::function<std::vector<std::uint8_t>()> input;  // the input file's bytes, unused when !inputExists
    bool inputExists;
    // Matched as a substring, so the wording around it can change freely, but the numbers and
    // coordinates quoted in it are fixed.
    const char* expected;  // part of the message
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// The input path is the only thing that varies in the folder. After the call the test checks four
// things: the result, the message, the old output's bytes, and the folder listing, which would
// reveal a leftover temporary file.
TEST_P(Refusal, FailsWithAMessageAndLeavesTheOutputAlone) {
    const RefusalCase& c = GetParam();
    ScratchDir dir;
    // For a missing input c.input is an empty std::function, and calling it would throw
    // std::bad_function_call, so the flag has to be tested first.
    if (c.inputExists) writeBytes(dir.file("in"), c.input());
    writeBytes(dir.file("out"), kOldOutput);
    std::vector<std::string> notes;
    std::string error;
    bool ok = false;
    switch (c.command) {
        case Command::SciToPng: ok = convert::convertSciToPng(dir.file("in"), dir.file("out"), notes, &error); break;
        case Command::PngToSci: ok = convert::convertPngToSci(dir.file("in"), dir.file("out"), notes, &error); break;
        case Command::SprToPng:
            // The base is fixed at 100 for both sprite directions. The case with a sprite made for
            // base 99 relies on this, as its expected message ends in "not 100".
            ok = convert::convertSprToPng(dir.file("in"), dir.file("out"), 100, notes, &error);
            break;
        case Command::PngToSpr:
            ok = convert::convertPngToSpr(dir.file("in"), dir.file("out"), 100, notes, &error);
            break;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(dir.file("in")), std::string::npos) << "the message names the file: " << error;
    EXPECT_EQ(readBytes(dir.file("out")), kOldOutput);
    std::vector<std::string> expectedNames = {"out"};
    // ScratchDir::names() returns sorted names, so "in" has to go before "out" for the vectors to
    // compare equal.
    if (c.inputExists) expectedNames.insert(expectedNames.begin(), "in");
    EXPECT_EQ(dir.names(), expectedNames) << "no temporary file is left behind";
}

// Expected sizes follow from the bytes given. SpriteMissingAPixel declares 2 x 2 pixels and 1
// colour, which is 3 + 3 * 1 + 4 = 10 bytes, but supplies 9.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Refusal,
    ::testing::Values(
        RefusalCase{"MissingPicture", Command::SciToPng, {}, false, "cannot open"},
        RefusalCase{"EmptyPicture", Command::SciToPng, [] { return std::vector<std::uint8_t>{}; }, true, "has 0"},
        RefusalCase{"PictureOneByteShort", Command::SciToPng, [] { return std::vector<std::uint8_t>(64777, 1); }, true,
                    "has 64777"},
        RefusalCase{"MissingPng", Command::PngToSci, {}, false, "cannot open"},
        RefusalCase{"NotAPng", Command::PngToSci, [] { return convert_test::randomSciFile(1, 63, 0); }, true,
                    "not a PNG"},
        RefusalCase{"TruncatedPng", Command::PngToSci,
                    [] {
                        auto bytes = validPicturePng();
                        // Keeping the first half leaves the PNG signature intact, so the file is
                        // recognised as a PNG and must be reported as damaged, not as "not a PNG".
                        bytes.resize(bytes.size() / 2);
                        return bytes;
                    },
                    true, "damaged PNG"},
        RefusalCase{"PngTooWide", Command::PngToSci, [] { return encode(palettedImage(321, 200)); }, true, "321 x 200"},
        RefusalCase{"PngTooSmall", Command::PngToSci, [] { return encode(palettedImage(160, 100)); }, true,
                    "a picture is 320 x 200 pixels, this image is 160 x 100"},
        RefusalCase{"TransparentPixelInAPicture", Command::PngToSci,
                    [] {
                        return rgbaPng(320, 200, [](std::size_t i, std::uint8_t* p) {
                            p[0] = p[1] = p[2] = 9;
                            // Only the last pixel is transparent, so the whole picture has to be
                            // checked. Index 63999 is 199 * 320 + 319, hence pixel (319, 199) in
                            // the message.
                            p[3] = i == 64000 - 1 ? 0 : 255;
                        });
                    },
                    true, "pixel (319, 199) is not opaque"},
        RefusalCase{"DamagedPictureChunk", Command::PngToSci,
                    [] {
                        auto png = convert::sciToPng(formats::SciImage{});
                        // The PNG itself is encoded afterwards and stays well formed; only the
                        // payload of its first extra chunk has the wrong length. The refusal
                        // therefore has to come from the chunk's own check.
                        png.chunks[0].data.resize(100);
                        return encode(png);
                    },
                    true, "snSC chunk is damaged"},
        RefusalCase{"MissingSprite", Command::SprToPng, {}, false, "cannot open"},
        RefusalCase{"SpriteWithoutSizes", Command::SprToPng,
                    [] {
                        // Two bytes end the file before the third size byte, the colour count, so
                        // no expected length can be worked out yet.
                        return std::vector<std::uint8_t>{4, 4};
                    },
                    true, "3 size bytes"},
        RefusalCase{"SpriteMissingAPixel", Command::SprToPng,
                    [] { return std::vector<std::uint8_t>{2, 2, 1, 5, 5, 5, 1, 1, 1}; }, true, "declares 10 bytes"},
        RefusalCase{"SpriteMissingColours", Command::SprToPng,
                    [] {
                        // One pixel and 200 colours need 3 + 3 * 200 + 1 = 604 bytes, while the
                        // file has 4.
                        return std::vector<std::uint8_t>{1, 1, 200, 1};
                    },
                    true, "declares 604 bytes"},
        RefusalCase{"SpritePngTooWide", Command::PngToSpr, [] { return encode(palettedImage(256, 3)); }, true,
                    "256 x 3"},
        RefusalCase{"SpritePngOfAnotherBase", Command::PngToSpr,
                    [] {
                        formats::SprImage sprite;
                        sprite.width = sprite.height = 1;
                        sprite.pixels = {1};
                        // The base given here is recorded in the PNG, and the test then converts
                        // with base 100, so the two disagree.
                        return encode(convert::sprToPng(sprite, 99));
                    },
                    true, "made for palette base 99, not 100"},
        RefusalCase{"DamagedSpriteChunk", Command::PngToSpr,
                    [] {
                        formats::SprImage sprite;
                        sprite.width = sprite.height = 1;
                        sprite.pixels = {1};
                        // Three components make one colour, which gives the chunk colour data that
                        // can be cut short below.
                        sprite.colours = {1, 2, 3};
                        auto png = convert::sprToPng(sprite, 100);
                        png.chunks[0].data.pop_back();  // one colour byte short of the count
                        return encode(png);
                    },
                    true, "snSP chunk is damaged"},
        RefusalCase{"SemiTransparentSpritePixel", Command::PngToSpr,
                    [] {
                        return rgbaPng(4, 4, [](std::size_t i, std::uint8_t* p) {
                            p[0] = p[1] = p[2] = 1;
                            // Index 5 in a 4-pixel-wide image is row 1, column 1. Alpha 128 is
                            // neither fully clear nor fully opaque, the two values the sprite
                            // tests accept.
                            p[3] = i == 5 ? 128 : 255;
                        });
                    },
                    true, "pixel (1, 1) is semi-transparent"},
        RefusalCase{"SemiTransparentPaletteEntry", Command::PngToSpr,
                    [] {
                        auto png = palettedImage(2, 2);
                        // Alpha is given per palette entry. All pixels use entry 1, whose alpha is
                        // 200, so the very first pixel, (0, 0), is the one reported.
                        png.alpha = {255, 200};
                        return encode(png);
                    },
                    true, "pixel (0, 0) is semi-transparent"}),
    NamedCase());

// The upper limit that must still succeed. Pixel 0 is transparent and pixels 1 to 254 have
// distinct red values, giving 254 opaque colours plus transparency, 255 entries in all.
TEST(SpriteColourLimit, TwoHundredFiftyFourOpaqueColoursAndTransparencyFit) {
    ScratchDir dir;
    writeBytes(dir.file("in.png"), rgbaPng(255, 1, [](std::size_t i, std::uint8_t* p) {
                   p[0] = std::uint8_t(i);
                   p[1] = p[2] = 0;
                   p[3] = i == 0 ? 0 : 255;
               }));
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(convert::convertPngToSpr(dir.file("in.png"), dir.file("out.spr"), 0, notes, &error)) << error;
    auto bytes = readBytes(dir.file("out.spr"));
    // Three size bytes, 255 colours of three bytes and 255 pixels make 1023. This is an ASSERT
    // because the lines below index into the vector.
    ASSERT_EQ(bytes.size(), 3u + 3 * 255 + 255);
    EXPECT_EQ(bytes[2], 255);
    // The first byte after the colours is the transparent pixel, stored as 1 with base 0. The last
    // pixel is stored as 255, the highest value a byte can hold, so one more colour would not fit.
    EXPECT_EQ(bytes[3 + 3 * 255], 1);
    EXPECT_EQ(bytes.back(), 255);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // In this table 0 is success, 2 a command line that is refused, and 1 a well-formed command
    // whose input cannot be converted. The test picks its further checks by this value.
    int status;
};

class CommandLine : public ::testing::TestWithParam<UsageCase> {};

// "IN.sci", "IN.spr", "IN.png" (a picture) and "IN.sprite.png" are replaced by existing files,
// "OUT" by a path in the scratch folder.
TEST_P(CommandLine, ExitStatus) {
    const UsageCase& c = GetParam();
    ScratchDir dir;
    writeBytes(dir.file("in.sci"), convert_test::randomSciFile(7, 63, 0));
    writeBytes(dir.file("in.spr"), convert_test::randomSprFile(7, 3, 3, 2, 63, 3, 0));
    writeBytes(dir.file("in.png"), encode(convert::sciToPng(formats::SciImage{})));
    // Nine different opaque greys, 0 to 160 in steps of 20, so the case asking for 4 colours
    // really has to reduce them.
    writeBytes(dir.file("in.sprite.png"), rgbaPng(3, 3, [](std::size_t i, std::uint8_t* p) {
                   p[0] = p[1] = p[2] = std::uint8_t(i * 20);
                   p[3] = 255;
               }));
    std::vector<std::string> args = c.args;
    for (auto& a : args) {
        // Only the leading "IN" is swapped, so "IN.sprite.png" becomes "in.sprite.png" in the
        // scratch folder. Other arguments, such as "nowhere.png", pass through unchanged.
        if (a.rfind("IN.", 0) == 0) a = dir.file("in" + a.substr(2));
        if (a == "OUT") a = dir.file("out");
    }
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured around this call alone and released before the checks, so that the
    // test framework's own failure messages are not swallowed.
    int status = convert::runConvert(args);
    std::string printed = ::testing::internal::GetCapturedStdout();
    std::string complained = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    // A lone argument that succeeds is --help or --version, which print text and write no file.
    // Only the start of the output is compared, so the help text can grow.
    if (c.status == 0 && c.args.size() == 1) {
        std::string start = c.args[0] == "--help" ? "Usage: snorkelvisan-convert "
                                                  : std::string("snorkelvisan-convert ") + cli::version() + "\n";
        EXPECT_EQ(printed.rfind(start, 0), 0u) << printed;
    } else if (c.status == 0) {
        EXPECT_TRUE(std::filesystem::exists(dir.file("out")));
    } else if (c.status == 2) {
        // One line naming what is wrong, then the pointer to --help; not the whole usage.
        EXPECT_EQ(complained.rfind("snorkelvisan-convert: ", 0), 0u) << complained;
        // If there is no newline, find gives npos and npos + 1 wraps to 0. substr then returns the
        // whole text and the comparison fails instead of throwing.
        std::size_t firstEnd = complained.find('\n');
        EXPECT_EQ(complained.substr(firstEnd + 1), "Try 'snorkelvisan-convert --help' for more information.\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    } else {
        EXPECT_FALSE(complained.empty()) << "a failure says why";
        EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    }
}

// Limits are tested from both sides where they matter: base 255 is accepted and 256 refused, 256
// picture colours are accepted and 257 refused. NegativeBase names a file that is not a PNG yet
// expects 2, so the base must be refused before the input's contents count.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, 0}, UsageCase{"Version", {"--version"}, 0},
        UsageCase{"PictureToPng", {"sci2png", "IN.sci", "OUT"}, 0},
        UsageCase{"SpriteToPng", {"spr2png", "IN.spr", "OUT", "255"}, 0}, UsageCase{"NoArguments", {}, 2},
        UsageCase{"UnknownCommand", {"sci2gif", "IN.sci", "OUT"}, 2},
        UsageCase{"MissingOutput", {"sci2png", "IN.sci"}, 2},
        UsageCase{"ExtraArgument", {"sci2png", "IN.sci", "OUT", "5"}, 2},
        UsageCase{"NoBase", {"spr2png", "IN.spr", "OUT"}, 2},
        UsageCase{"BaseTooLarge", {"spr2png", "IN.spr", "OUT", "256"}, 2},
        UsageCase{"NegativeBase", {"png2spr", "IN.spr", "OUT", "-1"}, 2},
        UsageCase{"BaseNotANumber", {"spr2png", "IN.spr", "OUT", "1x"}, 2},
        UsageCase{"EmptyBase", {"spr2png", "IN.spr", "OUT", ""}, 2},
        UsageCase{"DitherUnknown", {"png2sci", "IN.png", "OUT", "--dither", "floyd"}, 2},
        UsageCase{"DitherWithoutValue", {"png2sci", "IN.png", "OUT", "--dither"}, 2},
        UsageCase{"NoColours", {"png2sci", "IN.png", "OUT", "--colours=0"}, 2},
        UsageCase{"MoreColoursThanAPicture", {"png2sci", "IN.png", "OUT", "--colours", "257"}, 2},
        UsageCase{"MoreColoursThanASprite", {"png2spr", "IN.sprite.png", "OUT", "0", "--colours", "255"}, 2},
        UsageCase{"ColoursNotANumber", {"png2spr", "IN.sprite.png", "OUT", "0", "--colours", "16k"}, 2},
        UsageCase{"DitherWhenWritingAPng", {"sci2png", "IN.sci", "OUT", "--dither", "none"}, 2},
        UsageCase{"PictureDitheredBeforeTheFiles", {"png2sci", "--dither=ordered", "IN.png", "OUT"}, 0},
        UsageCase{"PictureInFewerColours", {"png2sci", "IN.png", "OUT", "--colours", "256"}, 0},
        UsageCase{"SpriteInFewerColours", {"png2spr", "IN.sprite.png", "OUT", "7", "--colours=4", "--dither", "fs"}, 0},
        UsageCase{"MissingInput", {"png2sci", "nowhere.png", "OUT"}, 1},
        UsageCase{"WrongKindOfInput", {"png2sci", "IN.sci", "OUT"}, 1}),
    NamedCase());

}  // namespace
