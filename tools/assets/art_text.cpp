// SPDX-License-Identifier: MIT
// Brick lettering: a grid of ink cells from the alphabet, each cell a brick of pixels.
#include "art_text.h"

#include <algorithm>
#include <cmath>

#include "art_glyphs.h"

namespace assets {

namespace {

// Turns text into a grid of ink cells, makes each cell a brick of brickWidth by brickHeight pixels
// and paints the bricks on a canvas. Both letteringSize and drawLettering start from cellsOf, so
// the size reported is the size of the ink drawn. drawLettering lays the shadow down first and
// puts outline and faces over it. The drawing and letteringRamps take the face shades from the
// same faceRamp, which keeps a picture's palette in step with its letters.
constexpr int kSpaceCells = 4;

// The word's ink cells, row by row, from its first inked grid row to its last.
struct CellGrid {
    int columns = 0, rows = 0;
    std::vector<bool> ink;
    bool at(int c, int r) const {
        // Cells outside the grid count as empty, so the edge tests in drawLettering may ask for
        // row -1 or one column too many.
        return c >= 0 && r >= 0 && c < columns && r < rows && ink[std::size_t(r * columns + c)];
    }
};

CellGrid cellsOf(const char* text, int gap) {
    CellGrid g;
    std::vector<std::vector<bool>> full(kGlyphGridRows);
    bool firstGlyph = true;
    for (const char* p = text; *p; ++p) {
        const std::uint8_t ch = static_cast<std::uint8_t>(*p);
        int first = 0, end = 0;
        const char* const* rows = glyphRows(ch);
        if (!firstGlyph)
            for (auto& row : full) row.insert(row.end(), std::size_t(gap), false);
        firstGlyph = false;
        if (!rows || !glyphInk(ch, first, end)) {
            // A character without ink still gets a gap on both sides: with gap 1, "A B" has 1 + 4
            // + 1 = 6 empty columns between the letters.
            for (auto& row : full) row.insert(row.end(), kSpaceCells, false);
            continue;
        }
        for (int r = 0; r < kGlyphGridRows; ++r)
            for (int c = first; c < end; ++c) full[std::size_t(r)].push_back(rows[r][c] == '#');
    }
    // Only rows are trimmed. Blank columns from leading or trailing spaces stay and count in the
    // width.
    int top = kGlyphGridRows, bottom = -1;
    for (int r = 0; r < kGlyphGridRows; ++r)
        if (std::find(full[std::size_t(r)].begin(), full[std::size_t(r)].end(), true) != full[std::size_t(r)].end()) {
            top = std::min(top, r);
            bottom = r;
        }
    // Text without ink gives a grid of 0 by 0, which drawLettering sees as width 0 and skips.
    if (bottom < 0) return g;
    g.columns = int(full[0].size());
    g.rows = bottom - top + 1;
    for (int r = top; r <= bottom; ++r)
        g.ink.insert(g.ink.end(), full[std::size_t(r)].begin(), full[std::size_t(r)].end());
    return g;
}

}  // namespace

namespace {

Ramp faceRamp(const Lettering& style) {
    Ramp face{{}, std::max(1, style.rampSteps)};
    for (int k = 0; k < face.steps; ++k)
        face.keys.push_back(style.fill.empty() ? Rgb{1, 1, 1}
                                               : colourAt(style.fill, double(k) / std::max(1, face.steps - 1)));
    return face;
}

}  // namespace

std::vector<Ramp> letteringRamps(const Lettering& style) {
    return {faceRamp(style), Ramp{{style.outline, style.shadow, style.dark, style.light}, 4}};
}

void letteringSize(const char* cp437, const Lettering& style, int& width, int& height) {
    CellGrid g = cellsOf(cp437, style.gap);
    width = g.columns * style.brickWidth;
    height = g.rows * style.brickHeight;
}

void drawLettering(Canvas& canvas, const char* cp437, double cx, double cy, const Lettering& style) {
    const CellGrid g = cellsOf(cp437, style.gap);
    const int bw = style.brickWidth, bh = style.brickHeight;
    const int width = g.columns * bw, height = g.rows * bh;
    if (width == 0) return;
    const int left = int(std::lround(cx - width / 2.0)), top = int(std::lround(cy / kPixelAspect - height / 2.0));
    // The range is tested before dividing, because -1 / bw rounds towards zero and would hit the
    // first cell.
    auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && g.at(x / bw, y / bh); };
    // Within one pixel of the ink: the outline's and the shadow's shape.
    auto near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(x + dx, y + dy)) return true;
        return false;
    };
    PixelPainter paint(canvas);
    if (style.shadowDx != 0 || style.shadowDy != 0)
        for (int y = -1; y <= height; ++y)
            for (int x = -1; x <= width; ++x)
                if (near(x, y)) paint.set(left + x + style.shadowDx, top + y + style.shadowDy, style.shadow);
    const std::vector<Rgb> ramp = rampShades(faceRamp(style));
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
            if (!ink(x, y)) {
                if (near(x, y)) paint.set(left + x, top + y, style.outline);
                continue;
            }
            const int c = x / bw, r = y / bh, bx = x % bw, by = y % bh;
            Rgb colour;
            // Only sides that face an empty cell are edges, so touching bricks merge without a
            // seam. A pixel on both a lit and a dark edge comes out light.
            if ((by == 0 && !g.at(c, r - 1)) || (bx == 0 && !g.at(c - 1, r))) {
                colour = style.light;
            } else if ((by == bh - 1 && !g.at(c, r + 1)) || (bx == bw - 1 && !g.at(c + 1, r))) {
                colour = style.dark;
            } else {
                // f is the place on the ramp. With 8 shades and a height of 15, y = 5 gives f =
                // 2.5, so a threshold of 0.5 or more picks shade 3 and a smaller one shade 2.
                const double f = double(y) / std::max(1, height - 1) * double(ramp.size() - 1);
                const int k = std::min(int(ramp.size()) - 1, int(f + bayerThreshold(left + x, top + y)));
                colour = ramp[std::size_t(k)];
            }
            paint.set(left + x, top + y, colour);
        }
}

}  // namespace assets
