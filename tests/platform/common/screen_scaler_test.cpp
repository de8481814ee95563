// SPDX-License-Identifier: MIT
// The shared scaler: where the picture goes for each scaling choice, and that every source row and
// column gets the same share of the output at every size (no row drawn thinner than another).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/screen_scaler.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::string sizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

void expectRect(const ScreenRect& r, const ScreenRect& expected, const std::string& what) {
    EXPECT_EQ(r.x, expected.x) << what;
    EXPECT_EQ(r.y, expected.y) << what;
    EXPECT_EQ(r.width, expected.width) << what;
    EXPECT_EQ(r.height, expected.height) << what;
}

struct RectCase {
    int width, height;
    ScreenRect expected;
};

TEST(Letterbox, TheLargestCentred4To3Rectangle) {
    const RectCase cases[] = {
        {960, 720, {0, 0, 960, 720}},     // the default window: exactly 4:3
        {1280, 720, {160, 0, 960, 720}},  // wide: bars left and right
        {1100, 700, {83, 0, 933, 700}},   // 933.3 rounds down
        {800, 800, {0, 100, 800, 600}},   // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {1000, 751, {0, 0, 1000, 750}},  // one spare row goes below
        {641, 480, {0, 0, 640, 480}},
        {1, 1, {0, 0, 1, 1}},  // rounds up to a pixel, never past the output
        {4, 1, {1, 0, 1, 1}},
        {0, 720, {0, 0, 0, 0}},
        {960, -5, {0, 0, 0, 0}},
    };
    for (const RectCase& c : cases)
        expectRect(letterboxRect(c.width, c.height), c.expected, sizeName(c.width, c.height));
}

struct ChoiceCase {
    const char* what;
    int width, height, sourceWidth, sourceHeight;
    Scaling scaling;
    ScreenRect expected;
};

TEST(ScaledRect, EachChoiceCentredAndNeverCropped) {
    const ChoiceCase cases[] = {
        {"aspect is the 4:3 letterbox", 1280, 1024, 320, 200, Scaling::aspect, {0, 32, 1280, 960}},
        {"aspect for the text screen too", 1280, 1024, 720, 400, Scaling::aspect, {0, 32, 1280, 960}},
        {"integer: 5 wide by 6 tall is exactly 4:3", 1600, 1200, 320, 200, Scaling::integer, {0, 0, 1600, 1200}},
        {"integer: 5 tall, 4 wide on a wide screen", 1920, 1080, 320, 200, Scaling::integer, {320, 40, 1280, 1000}},
        {"integer in the default window", 960, 720, 320, 200, Scaling::integer, {0, 60, 960, 600}},
        {"integer: 4 tall, 3 wide", 1000, 900, 320, 200, Scaling::integer, {20, 50, 960, 800}},
        {"integer: no shape near 4:3 fits, so the nearest", 900, 900, 320, 200, Scaling::integer, {130, 250, 640, 400}},
        {"integer text screen kept at its cells rather than stretched 1 by 2",
         1280,
         1000,
         720,
         400,
         Scaling::integer,
         {280, 300, 720, 400}},
        {"integer text screen at its cells", 960, 720, 720, 400, Scaling::integer, {120, 160, 720, 400}},
        {"integer text screen twice as tall", 1600, 900, 720, 400, Scaling::integer, {80, 50, 1440, 800}},
        {"integer smaller than the picture falls back on aspect",
         300,
         200,
         320,
         200,
         Scaling::integer,
         {16, 0, 267, 200}},
        {"square: 8:5 in a 4:3 window", 960, 720, 320, 200, Scaling::square, {0, 60, 960, 600}},
        {"square: 8:5 in a wide screen", 1920, 1080, 320, 200, Scaling::square, {96, 0, 1728, 1080}},
        {"square text screen at 9:5", 1280, 1024, 720, 400, Scaling::square, {0, 156, 1280, 711}},
        {"empty output", 0, 600, 320, 200, Scaling::integer, {0, 0, 0, 0}},
        {"empty source", 960, 720, 0, 200, Scaling::square, {0, 0, 0, 0}},
    };
    for (const ChoiceCase& c : cases) {
        ScreenRect r = scaledRect(c.width, c.height, c.sourceWidth, c.sourceHeight, c.scaling);
        expectRect(r, c.expected, c.what);
        EXPECT_GE(r.x, 0) << c.what;
        EXPECT_GE(r.y, 0) << c.what;
        EXPECT_LE(r.x + r.width, c.width) << c.what;
        EXPECT_LE(r.y + r.height, c.height) << c.what;
    }
}

// Scales a 1-pixel-thick line of `source` pixels, all black but pixel `lit`, to `target` pixels
// along the same axis, and gives what the output holds of it: the sum of its intensity in pixels
// (1.0 is one white output pixel) and how many output pixels are wholly white.
struct Share {
    double weight;
    int whole;
};

Share shareOfPixel(Scaler& scaler, int source, int target, bool horizontal, int lit) {
    std::vector<std::uint32_t> in(std::size_t(source), kBlack), out(std::size_t(target), 0);
    in[std::size_t(lit)] = kWhite;
    if (horizontal) {
        scalerPrepare(scaler, source, 1, target, 1);
        scalePicture(scaler, in.data(), source, out.data(), target);
    } else {
        scalerPrepare(scaler, 1, source, 1, target);
        scalePicture(scaler, in.data(), 1, out.data(), 1);
    }
    Share s{0, 0};
    bool greys = true;  // opaque, the three channels mixed alike
    for (std::uint32_t p : out) {
        std::uint32_t b = p & 0xFF;
        greys = greys && p == (0xFF000000u | b << 16 | b << 8 | b);
        s.weight += b / 255.0;
        if (p == kWhite) ++s.whole;
    }
    EXPECT_TRUE(greys) << source << " to " << target << " pixel " << lit;
    return s;
}

// Every source pixel along an axis, one at a time: its share is target/source of an output pixel,
// the same for all (within rounding), and with a whole-number scale exactly that many white pixels.
void expectEvenShares(int source, int target, bool exact, const std::string& what) {
    Scaler across, down;
    const double ideal = double(target) / source;
    int fewestWhole = target, mostWhole = 0;
    for (int c = 0; c < source; ++c) {
        Share s = shareOfPixel(across, source, target, true, c);
        Share v = shareOfPixel(down, source, target, false, c);
        EXPECT_NEAR(s.weight, ideal, 0.02) << what << " column " << c;
        EXPECT_NEAR(v.weight, ideal, 0.02) << what << " row " << c;
        if (exact) {
            EXPECT_EQ(s.whole, target / source) << what << " column " << c;
            EXPECT_EQ(s.weight, double(s.whole)) << what << " column " << c << " has a blend";
        }
        fewestWhole = std::min(fewestWhole, s.whole);
        mostWhole = std::max(mostWhole, s.whole);
        if (testing::Test::HasFailure()) return;  // one report per size, not hundreds
    }
    // Upscaled, no pixel has more than one wholly lit output pixel more than another.
    if (target >= source) {
        EXPECT_LE(mostWhole - fewestWhole, 1) << what;
    }
}

TEST(Scaler, EverySourceRowAndColumnGetsTheSameShare) {
    struct Window {
        int width, height;
    };
    // The default window, Xvfb's screen, common monitors, odd sizes, and windows smaller than the
    // picture.
    const Window windows[] = {{960, 720}, {1280, 1024}, {1920, 1080}, {1366, 768}, {2560, 1440},
                              {800, 600}, {1001, 777},  {321, 241},   {200, 150},  {100, 100}};
    const Scaling choices[] = {Scaling::aspect, Scaling::integer, Scaling::square};
    const int sources[][2] = {{320, 200}, {720, 400}};
    for (const Window& w : windows)
        for (Scaling choice : choices)
            for (const auto& source : sources) {
                ScreenRect r = scaledRect(w.width, w.height, source[0], source[1], choice);
                std::string what = sizeName(w.width, w.height) + " choice " + std::to_string(int(choice)) + " from " +
                                   sizeName(source[0], source[1]);
                bool exact = choice == Scaling::integer && r.width >= source[0] && r.height >= source[1];
                if (exact) {
                    EXPECT_EQ(r.width % source[0], 0) << what;
                    EXPECT_EQ(r.height % source[1], 0) << what;
                }
                expectEvenShares(source[0], r.width, exact, what + " columns");
                expectEvenShares(source[1], r.height, exact, what + " rows");
                if (HasFailure()) return;
            }
}

TEST(Scaler, AxisWeightsOfEachTargetSumToAWhole) {
    const int pairs[][2] = {{320, 960}, {200, 720}, {200, 1080}, {320, 100}, {7, 3}, {1, 5}, {5, 1}};
    for (const auto& pair : pairs) {
        AxisWeights a = axisWeights(pair[0], pair[1]);
        ASSERT_EQ(a.first.size(), std::size_t(pair[1]));
        for (int j = 0; j < pair[1]; ++j) {
            int sum = 0;
            ASSERT_GE(a.count[j], 1);
            ASSERT_LE(a.first[j] + a.count[j], pair[0]);
            for (int k = 0; k < a.count[j]; ++k) sum += a.weights[std::size_t(a.offset[j] + k)];
            EXPECT_EQ(sum, 256) << pair[0] << " to " << pair[1] << " target " << j;
        }
    }
    EXPECT_TRUE(axisWeights(0, 5).first.empty());
    EXPECT_TRUE(axisWeights(5, 0).first.empty());
}

// A whole 320x200 picture in a window-sized frame: the borders black, the four corner pixels of
// the picture at the four corners of its rectangle (nothing cropped), nothing written outside.
TEST(Scaler, TheWholePictureInsideItsBorders) {
    const int width = 1280, height = 1024, pitch = width + 16;
    std::vector<std::uint32_t> picture(320 * 200, 0xFF808080u);
    picture[0] = 0xFFFF0000u;
    picture[319] = 0xFF00FF00u;
    picture[199 * 320] = 0xFF0000FFu;
    picture[199 * 320 + 319] = 0xFFFFFF00u;
    std::vector<std::uint32_t> frame(std::size_t(pitch) * height, 0x12345678u);
    ScreenRect r = scaledRect(width, height, 320, 200, Scaling::aspect);
    fillBorders(frame.data(), width, height, pitch, r);
    Scaler scaler;
    scalerPrepare(scaler, 320, 200, r.width, r.height);
    scalePicture(scaler, picture.data(), 320, frame.data() + r.y * pitch + r.x, pitch);
    auto at = [&](int x, int y) { return frame[std::size_t(y) * pitch + x]; };
    EXPECT_EQ(at(r.x, r.y), 0xFFFF0000u);
    EXPECT_EQ(at(r.x + r.width - 1, r.y), 0xFF00FF00u);
    EXPECT_EQ(at(r.x, r.y + r.height - 1), 0xFF0000FFu);
    EXPECT_EQ(at(r.x + r.width - 1, r.y + r.height - 1), 0xFFFFFF00u);
    EXPECT_EQ(at(r.x + r.width / 2, r.y + r.height / 2), 0xFF808080u);
    int wrongBorder = 0, overwritten = 0;
    for (int y = 0; y < height; ++y) {
        bool inside = y >= r.y && y < r.y + r.height;
        for (int x = 0; x < width; ++x) wrongBorder += (!inside || x < r.x || x >= r.x + r.width) && at(x, y) != kBlack;
        for (int x = width; x < pitch; ++x) overwritten += at(x, y) != 0x12345678u;
    }
    EXPECT_EQ(wrongBorder, 0);
    EXPECT_EQ(overwritten, 0) << "pixels written past the rows";
}

// A picture of made-up colours, a different one for each `seed`.
std::vector<std::uint32_t> noise(int width, int height, std::uint32_t seed) {
    std::vector<std::uint32_t> p(std::size_t(width) * height);
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::uint32_t& c : p) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = 0xFF000000u | (x & 0xFFFFFF);
    }
    return p;
}

// Only part of the source changed: the target pixels that differ lie inside the part's reach, and
// drawing only that reach over the old target gives the new target exactly, pixel for pixel.
TEST(Scaler, DrawingOnlyTheReachOfAChangeGivesTheWholePicture) {
    struct Case {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
    };
    const Case sizes[] = {{320, 200, 960, 720},  {320, 200, 933, 700}, {320, 200, 1920, 1440}, {720, 400, 960, 720},
                          {720, 400, 1280, 711}, {720, 400, 640, 355}, {320, 200, 200, 125},   {320, 200, 320, 200}};
    const ScreenRect parts[] = {{0, 0, 1, 1},     {319, 199, 1, 1}, {100, 37, 1, 1},  {5, 60, 200, 3},
                                {0, 10, 320, 50}, {150, 0, 9, 200}, {0, 0, 320, 200}, {300, 190, 60, 60}};
    for (const Case& c : sizes)
        for (const ScreenRect& part : parts) {
            const std::string what = sizeName(c.sourceWidth, c.sourceHeight) + " to " +
                                     sizeName(c.targetWidth, c.targetHeight) + " part at " + std::to_string(part.x) +
                                     "," + std::to_string(part.y);
            const int pitch = c.targetWidth + 3;
            std::vector<std::uint32_t> before = noise(c.sourceWidth, c.sourceHeight, 1), after = before;
            std::vector<std::uint32_t> changes = noise(c.sourceWidth, c.sourceHeight, 2);
            for (int y = part.y; y < std::min(part.y + part.height, c.sourceHeight); ++y)
                for (int x = part.x; x < std::min(part.x + part.width, c.sourceWidth); ++x)
                    after[std::size_t(y) * c.sourceWidth + x] = changes[std::size_t(y) * c.sourceWidth + x];
            Scaler scaler;
            scalerPrepare(scaler, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
            std::vector<std::uint32_t> old(std::size_t(pitch) * c.targetHeight, 0x12345678u), whole = old;
            scalePicture(scaler, before.data(), c.sourceWidth, old.data(), pitch);
            scalePicture(scaler, after.data(), c.sourceWidth, whole.data(), pitch);
            ScreenRect reach = scalerReach(scaler, part);
            ASSERT_GT(reach.width, 0) << what;
            ASSERT_GT(reach.height, 0) << what;
            EXPECT_GE(reach.x, 0) << what;
            EXPECT_GE(reach.y, 0) << what;
            EXPECT_LE(reach.x + reach.width, c.targetWidth) << what;
            EXPECT_LE(reach.y + reach.height, c.targetHeight) << what;
            int outside = 0;
            for (int y = 0; y < c.targetHeight; ++y)
                for (int x = 0; x < pitch; ++x) {
                    bool in = x >= reach.x && x < reach.x + reach.width && y >= reach.y && y < reach.y + reach.height;
                    outside += !in && old[std::size_t(y) * pitch + x] != whole[std::size_t(y) * pitch + x];
                }
            EXPECT_EQ(outside, 0) << what << ": pixels changed outside the reach";
            scalePicturePart(scaler, after.data(), c.sourceWidth, old.data(), pitch, reach);
            EXPECT_TRUE(old == whole) << what << ": the part drawn differs from the whole picture";
            if (HasFailure()) return;
        }
}

// The scale by its definition, slowly: each source row mixed across by the column weights, then
// those rows mixed down by the row weights, each channel rounded after each step; alpha opaque.
std::vector<std::uint32_t> scaledByDefinition(const std::vector<std::uint32_t>& source, int sourceWidth,
                                              int sourceHeight, int targetWidth, int targetHeight) {
    AxisWeights columns = axisWeights(sourceWidth, targetWidth), rows = axisWeights(sourceHeight, targetHeight);
    auto mixed = [](const AxisWeights& a, int j, auto pixel) {
        std::uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            std::uint32_t sum = 128;
            for (int k = 0; k < a.count[std::size_t(j)]; ++k)
                sum += (pixel(a.first[std::size_t(j)] + k) >> shift & 0xFF) *
                       a.weights[std::size_t(a.offset[std::size_t(j)] + k)];
            out |= (sum >> 8) << shift;
        }
        return out;
    };
    std::vector<std::uint32_t> across(std::size_t(sourceHeight) * targetWidth),
        out(std::size_t(targetHeight) * targetWidth);
    for (int y = 0; y < sourceHeight; ++y)
        for (int j = 0; j < targetWidth; ++j)
            across[std::size_t(y) * targetWidth + j] =
                mixed(columns, j, [&](int x) { return source[std::size_t(y) * sourceWidth + x]; });
    for (int i = 0; i < targetHeight; ++i)
        for (int j = 0; j < targetWidth; ++j)
            out[std::size_t(i) * targetWidth + j] =
                mixed(rows, i, [&](int y) { return across[std::size_t(y) * targetWidth + j]; });
    return out;
}

// The scaler's quick ways (whole columns copied, blends only where two columns meet, rows of
// blends four pixels at a time) give exactly what the definition gives.
TEST(Scaler, EveryPixelAsTheDefinitionGivesIt) {
    const int sizes[][4] = {{320, 200, 960, 720}, {320, 200, 933, 700},  {320, 200, 1920, 1440},
                            {720, 400, 960, 720}, {720, 400, 1281, 711}, {720, 400, 640, 355},
                            {320, 200, 203, 125}, {320, 200, 323, 201},  {7, 5, 9, 7}};
    for (const auto& c : sizes) {
        std::vector<std::uint32_t> source = noise(c[0], c[1], 3), out(std::size_t(c[2]) * c[3]);
        Scaler scaler;
        scalerPrepare(scaler, c[0], c[1], c[2], c[3]);
        scalePicture(scaler, source.data(), c[0], out.data(), c[2]);
        std::vector<std::uint32_t> expected = scaledByDefinition(source, c[0], c[1], c[2], c[3]);
        int wrong = 0;
        for (std::size_t i = 0; i < out.size(); ++i) wrong += out[i] != expected[i];
        EXPECT_EQ(wrong, 0) << sizeName(c[0], c[1]) << " to " << sizeName(c[2], c[3]);
    }
}

TEST(Scaler, TheReachOfNothingIsNothing) {
    Scaler scaler;
    scalerPrepare(scaler, 320, 200, 960, 720);
    const ScreenRect empty[] = {{0, 0, 0, 5}, {10, 10, 5, 0}, {320, 0, 4, 4}, {0, 200, 4, 4}, {-9, -9, 5, 5}};
    for (const ScreenRect& part : empty) {
        ScreenRect r = scalerReach(scaler, part);
        EXPECT_EQ(r.width * r.height, 0) << part.x << "," << part.y;
    }
    Scaler unset;
    EXPECT_EQ(scalerReach(unset, ScreenRect{0, 0, 4, 4}).width, 0);
}

}  // namespace
