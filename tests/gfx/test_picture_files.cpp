// SPDX-License-Identifier: MIT
// loadPicture on whole, long, short and empty files, and on a missing one.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/picture.h"
#include "support/isolated_run.h"

namespace {

// Writes files whose bytes follow a known pattern, loads them with loadPicture and compares the
// palette and pixels with the same offsets of the file. The layout expected is a 10-byte header
// whose content is ignored, 768 palette bytes from offset 10 and 64000 pixels from 778. Each
// loaded file lies in a folder of its own. The missing file is tested in an isolated run, because
// loadPicture then ends the program.
std::vector<std::uint8_t> pictureBytes(std::size_t size, std::uint8_t headerFill = 0xAA) {
    std::vector<std::uint8_t> f(size);
    for (std::size_t i = 0; i < size; ++i) f[i] = i < 10 ? headerFill : std::uint8_t(i * 13 + 5);
    return f;
}

std::string tempDir() { return makeDataDir("/nonexistent"); }

}  // namespace

TEST(PictureFiles, FileBytesLandInPaletteAndBufferWhateverTheHeaderAndLength) {
    struct Case {
        std::size_t size;
        std::uint8_t header;
    };
    // 10 + 768 + 64000 = 64778 is an exact fit; the 70000-byte file has 5222 bytes too many, which
    // must be ignored.
    for (Case c : {Case{64778, 0xAA}, Case{64778, 0x11}, Case{70000, 0xAA}}) {
        std::string dir = tempDir();
        std::vector<std::uint8_t> f = pictureBytes(c.size, c.header);
        writeBytes(dir + "/p.sci", f);
        // Static keeps the large buffer off the stack.
        static FrameBuffer b;
        static Palette p;
        std::string name = dir + "/p.sci";
        loadPicture(name.c_str(), &b, &p);
        EXPECT_EQ(std::memcmp(p.rgb, f.data() + 10, 768), 0) << c.size;
        EXPECT_EQ(std::memcmp(b.pixels, f.data() + 778, 64000), 0) << c.size;
    }
}

TEST(PictureFiles, ShortAndEmptyFilesFillOnlyWhatTheyReach) {
    struct Case {
        std::size_t size;
        std::size_t paletteBytes;  // palette bytes that come from the file
    };
    // 500 bytes reach 490 bytes into the palette, 10 hold just the header, and 800 fill the
    // palette and 22 pixels.
    for (Case c : {Case{500, 490}, Case{0, 0}, Case{10, 0}, Case{800, 768}}) {
        std::string dir = tempDir();
        std::vector<std::uint8_t> f = pictureBytes(c.size);
        writeBytes(dir + "/p.sci", f);
        static FrameBuffer b;
        static Palette p;
        // The buffers are static and keep the last case's bytes, so they are filled again each
        // time, with different values for pixels and palette.
        std::memset(b.pixels, 0x5A, sizeof b.pixels);
        std::memset(p.rgb, 0x3C, sizeof p.rgb);
        std::string name = dir + "/p.sci";
        loadPicture(name.c_str(), &b, &p);
        for (std::size_t i = 0; i < 768; ++i)
            ASSERT_EQ(p.rgb[i], i < c.paletteBytes ? f[10 + i] : 0x3C) << c.size << " at " << i;
        // The test avoids an unsigned wrap for files shorter than 778 bytes.
        std::size_t pixelBytes = c.size > 778 ? c.size - 778 : 0;
        for (std::size_t i = 0; i < 64000; ++i)
            ASSERT_EQ(b.pixels[i], i < pixelBytes ? f[778 + i] : 0x5A) << c.size << " at " << i;
    }
}

namespace {
int loadMissing() {
    static FrameBuffer b;
    static Palette p;
    loadPicture("gone.sci", &b, &p);
    return 0;
}
}  // namespace

TEST(PictureFiles, MissingFileShowsTheMessageWaitsForAKeyAndExitsOne) {
    VirtualConfig c;
    // The key comes five virtual seconds in, long after the message.
    c.keys = {{5000000000LL, 'y', 0x15}};
    RunResult r = runIsolated(loadMissing, c, tempDir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.mode, 0x03);
    EXPECT_EQ(r.textRows[0], "Kan inte \x94ppna filen gone.sci");
    EXPECT_EQ(r.textRows[1], "Tryck en knapp!");
    std::vector<std::string> reads = eventsStartingWith(r.trace, "keyread");
    ASSERT_EQ(reads.size(), 1u);
    // Trace times are in milliseconds, so a read at 5000 shows that the program really waited for
    // the key.
    EXPECT_DOUBLE_EQ(timeOf(reads[0]), 5000.0);
}
