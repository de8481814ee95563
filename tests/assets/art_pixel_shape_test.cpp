// SPDX-License-Identifier: MIT
// Pixel-drawn shapes: clean stair-step edges, a one-pixel outline lit on the top and left, and
// bands of the ramp inside, lightest up and to the left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_pixel_shape.h"

namespace {

using assets::hex;

assets::PixelMask maskOf(const std::vector<std::string>& rows) {
    assets::PixelMask m;
    m.height = int(rows.size());
    m.width = int(rows[0].size());
    for (const std::string& r : rows)
        for (char ch : r) m.on.push_back(ch == '#');
    return m;
}

std::vector<std::string> rowsOf(const assets::PixelMask& m) {
    std::vector<std::string> out;
    for (int y = 0; y < m.height; ++y) {
        std::string r;
        for (int x = 0; x < m.width; ++x) r += m.at(x, y) ? '#' : '.';
        out.push_back(r);
    }
    return out;
}

std::uint32_t pixel(assets::Canvas& c, int x, int y) {
    cairo_surface_flush(c.surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(c.surface) +
                                                  y * cairo_image_surface_get_stride(c.surface))[x] &
           0xffffffu;
}

TEST(ArtPixelShape, CleaningTakesAwayOrphansAndSpursAndFillsNotches) {
    const struct {
        std::vector<std::string> in, out;
    } cases[] = {
        // A lone pixel and a one-pixel spur go; the block stays.
        {{"#.......", "...###..", "...#####", "...###..", "........"},
         {"........", "...###..", "...###..", "...###..", "........"}},
        // A notch one pixel deep in an edge is filled.
        {{"........", ".##.##..", ".#####..", ".#####..", "........"},
         {"........", ".#####..", ".#####..", ".#####..", "........"}},
        // A clean staircase is left as it is.
        {{"##......", "##......", "####....", "####....", "######..", "######.."},
         {"##......", "##......", "####....", "####....", "######..", "######.."}},
    };
    for (const auto& t : cases) {
        assets::PixelMask m = maskOf(t.in);
        assets::cleanEdges(m);
        EXPECT_EQ(rowsOf(m), t.out);
    }
}

TEST(ArtPixelShape, MaskOfACircleIsSymmetricAndSolid) {
    assets::Canvas c(40, 40);
    cairo_arc(c.cr, 20, 20 * assets::kPixelAspect, 12, 0, 6.283185307179586);
    assets::PixelMask m = assets::maskOfPath(c.cr);
    int count = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            count += m.at(x, y);
            EXPECT_EQ(m.at(x, y), m.at(39 - x, y)) << x << "," << y;
        }
    // About pi * 12 * 10 pixels (the circle is 12 wide and 10 high in screen pixels).
    EXPECT_NEAR(count, 377, 20);
    EXPECT_TRUE(m.at(20, 20));
    EXPECT_FALSE(m.at(20, 8));
}

TEST(ArtPixelShape, OutlineIsLitTopLeftAndBandsAreLightestUpLeft) {
    assets::Canvas c(40, 40);
    const assets::Rgb dark = hex(0x200000), lit = hex(0x600000);
    const std::vector<assets::Rgb> tones = {hex(0x000040), hex(0x000080), hex(0x0000c0), hex(0x0000ff)};
    // A 30x30 square from (5, 5).
    std::vector<std::string> rows(40, std::string(40, '.'));
    for (int y = 5; y < 35; ++y) rows[std::size_t(y)].replace(5, 30, std::string(30, '#'));
    assets::paintShaded(c.cr, maskOf(rows), assets::PixelShading{tones, true, dark, lit});
    EXPECT_EQ(pixel(c, 20, 5), 0x600000u);   // top edge
    EXPECT_EQ(pixel(c, 5, 20), 0x600000u);   // left edge
    EXPECT_EQ(pixel(c, 20, 34), 0x200000u);  // bottom edge
    EXPECT_EQ(pixel(c, 34, 20), 0x200000u);  // right edge
    EXPECT_EQ(pixel(c, 0, 0), 0u);           // outside: untouched
    // The lit spot up and left of the middle, the darkest tone in the far corner.
    EXPECT_EQ(pixel(c, 16, 14), 0x0000ffu);
    EXPECT_EQ(pixel(c, 32, 32), 0x000040u);
    // A band across it and beyond is painted inside the outline only.
    std::vector<std::string> band(40, std::string(40, '.'));
    band[20] = std::string(40, '#');
    assets::paintInside(c.cr, maskOf(rows), maskOf(band), hex(0x00ff00));
    EXPECT_EQ(pixel(c, 6, 20), 0x00ff00u);
    EXPECT_EQ(pixel(c, 33, 20), 0x00ff00u);
    EXPECT_EQ(pixel(c, 5, 20), 0x600000u);
    EXPECT_EQ(pixel(c, 34, 20), 0x200000u);
    EXPECT_EQ(pixel(c, 2, 20), 0u);
}

// A line one pixel wide: one pixel in every column of a shallow line, one in every row of a steep
// one, from end to end, and nothing beside it.
TEST(ArtPixelShape, LinesAreOnePixelWideWithNoGaps) {
    const struct {
        double x0, y0, x1, y1;
        int pixels;
        bool byColumn;
    } cases[] = {{2.5, 3.5, 30.5, 12.5, 29, true}, {20.5, 1.5, 14.5, 30.5, 30, false}, {5.5, 5.5, 5.5, 5.5, 1, true}};
    for (const auto& t : cases) {
        assets::Canvas c(40, 40);
        cairo_move_to(c.cr, t.x0, t.y0 * assets::kPixelAspect);
        cairo_line_to(c.cr, t.x1, t.y1 * assets::kPixelAspect);
        assets::strokePixels(c.cr, hex(0xffffff));
        int count = 0;
        std::vector<int> perLine(40, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (pixel(c, x, y) == 0xffffffu) ++count, ++perLine[std::size_t(t.byColumn ? x : y)];
        EXPECT_EQ(count, t.pixels);
        for (int n : perLine) EXPECT_LE(n, 1);
        EXPECT_EQ(pixel(c, int(t.x0), int(t.y0)), 0xffffffu);
        EXPECT_EQ(pixel(c, int(t.x1), int(t.y1)), 0xffffffu);
    }
}

}  // namespace
