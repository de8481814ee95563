// SPDX-License-Identifier: MIT
// The asset maker's canvas: see-through drawing is an ordered screen of opaque pixels, never a
// blend of colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "art_canvas.h"

namespace {

constexpr std::uint32_t kBlack = 0xff000000u, kWhite = 0xffffffffu;

std::vector<std::uint32_t> pixelsOf(assets::Canvas& c) {
    cairo_surface_flush(c.surface);
    const unsigned char* data = cairo_image_surface_get_data(c.surface);
    const int stride = cairo_image_surface_get_stride(c.surface);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) out.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
    return out;
}

// A 32x20 canvas, black, hard-edged.
void paintBlack(assets::Canvas& c) {
    cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(c.cr, 0, 0, c.width, c.unitsHigh);
    assets::setColour(c.cr, assets::hex(0x000000));
    cairo_fill(c.cr);
}

// White at opacity alpha over black: each pixel black or white, and in every 4x4 block of
// screen pixels as many white ones as alpha gives of 16.
TEST(ArtCanvas, SeeThroughColourIsAnOrderedScreen) {
    const struct {
        double alpha;
        int whitePerBlock;
    } cases[] = {{0.25, 4}, {0.5, 8}, {0.75, 12}, {0.97, 16}, {0.02, 0}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << t.alpha);
        assets::Canvas c(32, 20);
        paintBlack(c);
        cairo_rectangle(c.cr, 0, 0, c.width, c.unitsHigh);
        assets::setColour(c.cr, assets::hex(0xffffff), t.alpha);
        cairo_fill(c.cr);
        std::vector<std::uint32_t> px = pixelsOf(c);
        for (int by = 0; by < 20; by += 4)
            for (int bx = 0; bx < 32; bx += 4) {
                int white = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x) {
                        const std::uint32_t p = px[std::size_t(y * 32 + x)];
                        ASSERT_TRUE(p == kBlack || p == kWhite) << std::hex << p << " at " << std::dec << x << "," << y;
                        white += p == kWhite;
                    }
                EXPECT_EQ(white, t.whitePerBlock) << "block at " << bx << "," << by;
            }
    }
}

// A gradient from opaque white at the top to nothing at the bottom, over black: still only black
// and white pixels, fewer white ones row band by row band.
TEST(ArtCanvas, SeeThroughGradientIsAnOrderedScreenToo) {
    assets::Canvas c(32, 20);
    paintBlack(c);
    cairo_rectangle(c.cr, 0, 0, c.width, c.unitsHigh);
    assets::fillWith(c.cr, assets::linearGradient(0, 0, 0, c.unitsHigh,
                                                  {{0, assets::hex(0xffffff), 1.0}, {1, assets::hex(0xffffff), 0.0}}));
    std::vector<std::uint32_t> px = pixelsOf(c);
    int previous = 32 * 5 + 1;
    for (int band = 0; band < 4; ++band) {
        int white = 0;
        for (int y = band * 5; y < band * 5 + 5; ++y)
            for (int x = 0; x < 32; ++x) {
                const std::uint32_t p = px[std::size_t(y * 32 + x)];
                ASSERT_TRUE(p == kBlack || p == kWhite) << std::hex << p << " at " << std::dec << x << "," << y;
                white += p == kWhite;
            }
        EXPECT_LT(white, previous) << "band " << band;
        previous = white;
    }
    EXPECT_EQ(px[0], kWhite) << "the top is white";
}

}  // namespace
