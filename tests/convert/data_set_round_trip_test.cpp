// SPDX-License-Identifier: MIT
// Every picture and sprite of the built data set converts to PNG and back byte for byte.
#include "convert/convert_fixtures.h"

#include "convert_command.h"

#include <gtest/gtest.h>

#include "support/data_set.h"

namespace {

using convert_test::readBytes;
using convert_test::ScratchDir;

// The listing goes through the error_code constructor, so a missing or unreadable directory gives
// an empty list instead of an exception, and the caller decides what that means. The result is
// sorted because directory_iterator returns entries in no defined order.
std::vector<std::filesystem::path> dataFiles(const std::string& extension) {
    std::vector<std::filesystem::path> out;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(SNV_TEST_DATA_DIR, ignored))
        if (entry.is_regular_file() && entry.path().extension() == extension) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DataSet, EveryPictureAndSpriteRoundTripsThroughPng) {
    auto pictures = dataFiles(".sci");
    auto sprites = dataFiles(".spr");
    // The test stops here only when both kinds are absent; with one kind present, the loop over
    // the other runs no times.
    if (pictures.empty() && sprites.empty()) {
        if (dataSetMade(SNV_TEST_DATA_DIR)) FAIL() << "the data set in " SNV_TEST_DATA_DIR " was made without pictures";
        GTEST_SKIP() << "no .sci or .spr files in " SNV_TEST_DATA_DIR " yet";
    }
    ScratchDir dir;
    std::vector<std::string> notes;
    std::string error;
    for (const auto& path : pictures) {
        SCOPED_TRACE(path.string());
        bool converted = convert::convertSciToPng(path.string(), dir.file("p.png"), notes, &error) &&
                         convert::convertPngToSci(dir.file("p.png"), dir.file("back.sci"), notes, &error);
        EXPECT_TRUE(converted) << error;
        // p.png and back.sci are reused for each picture, so after a failed conversion back.sci
        // may still hold the previous picture; comparing it would add a misleading second failure.
        if (converted) {
            EXPECT_EQ(readBytes(dir.file("back.sci")), readBytes(path.string()));
        }
    }
    // The round trip must hold at any base; these are the ends and one in between.
    for (const auto& path : sprites)
        for (std::uint8_t base : {std::uint8_t(0), std::uint8_t(128), std::uint8_t(255)}) {
            SCOPED_TRACE(path.string() + " at base " + std::to_string(base));
            // Both directions need the same base: it decides which palette index each pixel value
            // lands on, and the way back has to undo that.
            bool converted = convert::convertSprToPng(path.string(), dir.file("s.png"), base, notes, &error) &&
                             convert::convertPngToSpr(dir.file("s.png"), dir.file("back.spr"), base, notes, &error);
            EXPECT_TRUE(converted) << error;
            if (converted) {
                EXPECT_EQ(readBytes(dir.file("back.spr")), readBytes(path.string()));
            }
        }
    EXPECT_TRUE(notes.empty());
}

}  // namespace
