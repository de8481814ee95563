// SPDX-License-Identifier: MIT
// The shown frame: what changed between two screens, and the frame drawn again only there.
#include "shown_frame.h"

#include <algorithm>
#include <cstring>

#include "../common/screen_image.h"
#include "../common/text_glyphs.h"
#include "../common/vga_state.h"

namespace {

// Unchanged rows between two changed ones that still join them into one band: a band more costs
// the window system a request, a row more costs scaling it. At most so many bands a frame.
constexpr int kJoinGraphicsRows = 4;
constexpr int kJoinTextRows = 1;
constexpr std::size_t kMostParts = 16;

// The changed columns of one row, first..last; first < 0 when none.
struct Span {
    int first = -1, last = -1;
};

// Bounds are inclusive and count rows and columns of the caller's unit, pixels in mode 13h and
// cells in text mode; bandsOf turns them into pixels only at its end.
struct Band {
    int firstRow, lastRow, firstColumn, lastColumn;
};

// Bands of changed rows, joined across gaps of up to `join` rows; rows `unitHeight` pixels tall,
// columns `unitWidth` pixels wide.
std::vector<ScreenRect> bandsOf(const std::vector<Span>& rows, int join, int unitWidth, int unitHeight) {
    std::vector<Band> bands;
    for (int y = 0; y < int(rows.size()); ++y) {
        const Span& r = rows[std::size_t(y)];
        // An unchanged row does not close the band; the gap is measured when the next changed row
        // turns up.
        if (r.first < 0) continue;
        // With join 4 and a band ending at row 10, a change in row 15 leaves a gap of 4 and
        // extends it, while one in row 16 leaves 5 and starts another.
        if (!bands.empty() && y - bands.back().lastRow - 1 <= join) {
            Band& b = bands.back();
            b.lastRow = y;
            b.firstColumn = std::min(b.firstColumn, r.first);
            b.lastColumn = std::max(b.lastColumn, r.last);
        } else {
            bands.push_back(Band{y, y, r.first, r.last});
        }
    }
    // Each pass removes one band, so the loop ends at kMostParts. Bands stay in row order without
    // overlapping, which lets the nearest pair be sought among neighbours alone; on a tie the
    // upper pair is joined.
    while (bands.size() > kMostParts) {  // join the two nearest
        std::size_t nearest = 0;
        for (std::size_t i = 1; i + 1 < bands.size(); ++i)
            if (bands[i + 1].firstRow - bands[i].lastRow < bands[nearest + 1].firstRow - bands[nearest].lastRow)
                nearest = i;
        Band& b = bands[nearest];
        // This refers into the vector, so it must be read before the erase below.
        const Band& next = bands[nearest + 1];
        b.lastRow = next.lastRow;
        b.firstColumn = std::min(b.firstColumn, next.firstColumn);
        b.lastColumn = std::max(b.lastColumn, next.lastColumn);
        bands.erase(bands.begin() + std::ptrdiff_t(nearest) + 1);
    }
    std::vector<ScreenRect> parts;
    // The + 1 comes from the inclusive bounds: cells 5..9 of rows 2..3, at 9x16 pixels each, give
    // x 45, y 32, width 45 and height 32.
    for (const Band& b : bands)
        parts.push_back(ScreenRect{b.firstColumn * unitWidth, b.firstRow * unitHeight,
                                   (b.lastColumn - b.firstColumn + 1) * unitWidth,
                                   (b.lastRow - b.firstRow + 1) * unitHeight});
    return parts;
}

// The pixels of mode 13h that show another colour: with the same DAC where the index changed, with
// another one where the colour through it did.
std::vector<Span> changedGraphicsRows(const ShownScreen& before, const ShownScreen& after) {
    std::vector<Span> rows(kGraphicsHeight);
    // A difference in an entry that no pixel uses also leads to the slower comparison by colour,
    // which then finds nothing to redraw.
    const bool sameDac = std::memcmp(before.dac, after.dac, sizeof before.dac) == 0;
    // Filled, and read, only when the DACs differ.
    std::uint32_t colourBefore[256], colourAfter[256];
    if (!sameDac)
        for (int i = 0; i < 256; ++i) {
            colourBefore[i] = dacEntryToPixel(before.dac[i]);
            colourAfter[i] = dacEntryToPixel(after.dac[i]);
        }
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const std::uint8_t* a = before.memory + y * kGraphicsWidth;
        const std::uint8_t* b = after.memory + y * kGraphicsWidth;
        Span& s = rows[std::size_t(y)];
        if (sameDac) {
            // Besides being quick, this test bounds the two scans below: they have no end check
            // and rely on at least one differing byte in the row.
            if (std::memcmp(a, b, kGraphicsWidth) == 0) continue;
            s.first = 0;
            while (a[s.first] == b[s.first]) ++s.first;
            s.last = kGraphicsWidth - 1;
            while (a[s.last] == b[s.last]) --s.last;
        } else {
            // Comparing colours leaves out a pixel whose index moved from 3 to 7 if entry 7 now
            // gives the colour entry 3 gave before.
            for (int x = 0; x < kGraphicsWidth; ++x)
                if (colourBefore[a[x]] != colourAfter[b[x]]) {
                    if (s.first < 0) s.first = x;
                    s.last = x;
                }
        }
    }
    return rows;
}

// The cell the cursor is drawn in, or -1 when it is not drawn.
int cursorCell(const TextScreen& text, bool shown) {
    if (!shown || text.cursorRow < 0 || text.cursorRow >= kTextRows || text.cursorColumn < 0 ||
        text.cursorColumn >= kTextColumns)
        return -1;
    return text.cursorRow * kTextColumns + text.cursorColumn;
}

// The text cells that changed, per text row.
std::vector<Span> changedTextRows(const TextScreen& before, bool cursorBefore, const TextScreen& after,
                                  bool cursorAfter) {
    std::vector<Span> rows(kTextRows);
    auto mark = [&](int row, int column) {
        Span& s = rows[std::size_t(row)];
        s.first = s.first < 0 ? column : std::min(s.first, column);
        s.last = std::max(s.last, column);
    };
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column)
            if (before.chars[row][column] != after.chars[row][column] ||
                before.attributes[row][column] != after.attributes[row][column])
                mark(row, column);
    int cellBefore = cursorCell(before, cursorBefore), cellAfter = cursorCell(after, cursorAfter);
    // A moved cursor marks both its old and new cell, a blink only the one that is not -1. With 80
    // columns, cell 165 is row 2, column 5.
    if (cellBefore != cellAfter) {
        for (int cell : {cellBefore, cellAfter})
            if (cell >= 0) mark(cell / kTextColumns, cell % kTextColumns);
    }
    return rows;
}

}  // namespace

// Only the mode of `after` is looked at, so both screens must share it; shownFrameUpdate draws
// everything when the mode changes.
std::vector<ScreenRect> changedParts(const ShownScreen& before, bool cursorBefore, const ShownScreen& after,
                                     bool cursorAfter) {
    if (after.mode == kModeText)
        return bandsOf(changedTextRows(before.text, cursorBefore, after.text, cursorAfter), kJoinTextRows, kGlyphWidth,
                       kGlyphHeight);
    return bandsOf(changedGraphicsRows(before, after), kJoinGraphicsRows, 1, 1);
}

std::vector<ScreenRect> shownFrameUpdate(ShownFrame& f, const ShownScreen& screen, bool cursorShown,
                                         std::uint32_t* pixels, int width, int height, int pitch, bool whole) {
    const bool text = screen.mode == kModeText;
    const int imageWidth = text ? kTextImageWidth : kGraphicsWidth;
    const int imageHeight = text ? kTextImageHeight : kGraphicsHeight;
    // A new mode changes the image's size and leaves the two screens without a common unit to
    // compare; a new window size moves and rescales the picture.
    whole = whole || !f.drawn || width != f.width || height != f.height || screen.mode != f.screen.mode;
    std::vector<ScreenRect> parts;
    if (whole) parts.push_back(ScreenRect{0, 0, imageWidth, imageHeight});
    else parts = changedParts(f.screen, f.cursorShown, screen, cursorShown);
    // Stored only after changedParts has compared against the old screen; earlier, no difference
    // would ever be found.
    f.screen = screen;
    f.cursorShown = cursorShown;
    f.width = width;
    f.height = height;
    f.imageWidth = imageWidth;
    f.imageHeight = imageHeight;
    // At an unchanged size this keeps the old pixels, which partial drawing relies on outside the
    // parts. A change of size comes with a change of mode, so the single part then covers the
    // whole image.
    f.image.resize(std::size_t(imageWidth) * std::size_t(imageHeight));
    f.drawn = true;
    for (const ScreenRect& part : parts) {
        if (text) {
            // The divisions are exact, since text parts are built from whole cells.
            ScreenRect cells{part.x / kGlyphWidth, part.y / kGlyphHeight, part.width / kGlyphWidth,
                             part.height / kGlyphHeight};
            textImageCells(screen.text, cursorShown, f.image.data(), imageWidth, cells);
        } else {
            graphicsImagePart(screen.memory, screen.dac, f.image.data(), imageWidth, part);
        }
    }

    f.picture = scaledRect(width, height, imageWidth, imageHeight, f.scaling);
    const ScreenRect& r = f.picture;
    scalerPrepare(f.scaler, imageWidth, imageHeight, r.width, r.height);
    // Scaling works in coordinates relative to the picture's corner, so r.x and r.y are added here
    // for the pixels and again below for the returned rectangles. `pitch` counts pixels, not
    // bytes.
    std::uint32_t* origin = pixels + std::ptrdiff_t(r.y) * pitch + r.x;
    std::vector<ScreenRect> drawn;
    // Borders are filled only here: they depend on the sizes and the mode, and a change in those
    // forces a whole drawing.
    if (whole) {
        fillBorders(pixels, width, height, pitch, r);
        scalePicture(f.scaler, f.image.data(), imageWidth, origin, pitch);
        if (width > 0 && height > 0) drawn.push_back(ScreenRect{0, 0, width, height});
        return drawn;
    }
    for (const ScreenRect& part : parts) {
        ScreenRect t = scalerReach(f.scaler, part);
        // A part that reaches no pixel of the scaled picture is neither drawn nor reported.
        if (t.width <= 0 || t.height <= 0) continue;
        scalePicturePart(f.scaler, f.image.data(), imageWidth, origin, pitch, t);
        drawn.push_back(ScreenRect{t.x + r.x, t.y + r.y, t.width, t.height});
    }
    return drawn;
}
