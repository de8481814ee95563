// SPDX-License-Identifier: MIT
// The recorder's picture of a retrace: graphics doubled, text in 8x16 cells, at an integer scale.
#include "recorded_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/common/vga_state.h"
#include "platform/common/screen_image.h"
#include "platform/common/text_glyphs.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

// Repeats each row of the picture's top-left (width / factor) x (height / factor) block
// `factor` times in both directions, from the bottom up so that nothing is overwritten early.
void spreadRows(RecordedPicture& picture, int sourceWidth, int sourceHeight, int factor) {
    if (factor == 1) return;
    for (int y = sourceHeight - 1; y >= 0; --y) {
        const std::uint8_t* from = &picture.indices[std::size_t(y) * picture.width];
        std::uint8_t* to = &picture.indices[std::size_t(y) * factor * picture.width];
        if (factor == 2) {
            // The usual size, written out: a call to memset per pixel costs more than the work.
            for (int x = sourceWidth - 1; x >= 0; --x) to[2 * x] = to[2 * x + 1] = from[x];
        } else {
            for (int x = sourceWidth - 1; x >= 0; --x) std::memset(to + x * factor, from[x], std::size_t(factor));
        }
        for (int k = 1; k < factor; ++k)
            std::memcpy(to + std::size_t(k) * picture.width, to, std::size_t(picture.width));
    }
}

}  // namespace

namespace {

// BT.709 at limited range, in 1/65536: Y = 16 + (0.1826 R + 0.6142 G + 0.0620 B), and the
// colour differences around 128.
struct Yuv {
    int y, u, v;
};

inline Yuv yuvOf(int r, int g, int b) {
    return {16 * 65536 + 11966 * r + 40254 * g + 4064 * b, 128 * 65536 - 6596 * r - 22189 * g + 28785 * b,
            128 * 65536 + 28785 * r - 26145 * g - 2640 * b};
}

inline std::uint8_t rounded(int v) { return std::uint8_t(std::clamp((v + 32768) >> 16, 0, 255)); }

// 0xFFRRGGBB pixels as 0xFF YY UU VV. A screen has few colours, so each new one is worked out
// once and the pixels that follow in its run reuse it.
void packYuv(const std::uint32_t* rgb, std::size_t count, std::vector<std::uint32_t>& out) {
    out.resize(count);
    std::uint32_t last = 0, lastYuv = 0xFF108080u;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = rgb[i];
        if (!any || p != last) {
            Yuv c = yuvOf(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
            lastYuv = 0xFF000000u | std::uint32_t(rounded(c.y)) << 16 | std::uint32_t(rounded(c.u)) << 8 | rounded(c.v);
            last = p;
            any = true;
        }
        out[i] = lastYuv;
    }
}

// The part of a `w` x `h` screen that differs between `now` and `before` (empty when none does;
// all of it when `before` is of another size).
ScreenRect changedPart(const std::vector<std::uint32_t>& now, const std::vector<std::uint32_t>& before, int w, int h) {
    if (before.size() != now.size()) return ScreenRect{0, 0, w, h};
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* a = now.data() + std::size_t(y) * w;
        const std::uint32_t* b = before.data() + std::size_t(y) * w;
        if (std::memcmp(a, b, std::size_t(w) * 4) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        int x0 = 0, x1 = w - 1;
        while (a[x0] == b[x0]) ++x0;
        while (a[x1] == b[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (bottom < 0) return ScreenRect{0, 0, 0, 0};
    return ScreenRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

void pictureWants(RecordedPicture& picture, bool rgb, bool yuv) {
    picture.wantRgb = rgb;
    picture.wantYuv = yuv;
    if (yuv && picture.truecolour) {
        picture.yuvPacked.assign(std::size_t(picture.width) * picture.height, 0xFF108080u);
        picture.yuvScaled.clear();
        picture.changedTop = 0;
        picture.changedBottom = picture.height;
    }
}

void pictureInitSized(RecordedPicture& picture, int width, int height) {
    picture.truecolour = true;
    picture.scale = 1;
    picture.width = width;
    picture.height = height;
    picture.indices.clear();
    picture.argb.assign(std::size_t(width) * height, 0xFF000000u);
    picture.source.assign(std::size_t(kTextImageWidth) * kTextImageHeight, 0xFF000000u);
    picture.place = letterboxRect(width, height);
}

void pictureInit(RecordedPicture& picture, int scale) {
    picture.truecolour = false;
    picture.scale = std::clamp(scale, 1, kMaxPictureScale);
    picture.width = kPictureWidth * picture.scale;
    picture.height = kPictureHeight * picture.scale;
    picture.indices.assign(std::size_t(picture.width) * picture.height, 0);
    std::memset(picture.colours, 0, sizeof picture.colours);
    picture.colourCount = 16;
    picture.graphicsShown = false;
    picture.graphics.assign(std::size_t(kGraphicsWidth) * kGraphicsHeight, 0);
    picture.converted = false;
}

void drawGraphicsPicture(RecordedPicture& picture, const std::uint8_t* pixels, const std::uint8_t (*dac)[3]) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) picture.colours[i][c] = dacComponentTo8(dac[i][c]);
    picture.colourCount = 256;
    picture.graphicsShown = true;
    std::memcpy(picture.graphics.data(), pixels, picture.graphics.size());
    if (!picture.wantRgb) return;
    // The 320x200 indices go to the top-left corner, then each spreads to its block.
    for (int y = 0; y < kGraphicsHeight; ++y)
        std::memcpy(&picture.indices[std::size_t(y) * picture.width], pixels + y * kGraphicsWidth, kGraphicsWidth);
    spreadRows(picture, kGraphicsWidth, kGraphicsHeight, 2 * picture.scale);
}

void drawTextPicture(RecordedPicture& picture, const TextScreen& text, bool cursorShown) {
    std::uint8_t dac[256][3];
    biosDefaultPalette(dac);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) picture.colours[i][c] = dacComponentTo8(dac[i][c]);
    picture.colourCount = 16;
    picture.graphicsShown = false;
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const std::uint16_t* glyph = kTextGlyphs[text.chars[row][column]];
            std::uint8_t attribute = text.attributes[row][column];
            std::uint8_t ink = attribute & 0x0F;
            std::uint8_t paper = (attribute >> 4) & 0x07;
            bool cursorHere = cursorShown && row == text.cursorRow && column == text.cursorColumn;
            for (int line = 0; line < kGlyphHeight; ++line) {
                std::uint16_t bits = glyph[line];
                if (cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0x1FF;
                std::uint8_t* to = &picture.indices[std::size_t(row * kGlyphHeight + line) * picture.width +
                                                    std::size_t(column) * kCellWidth];
                // Bit 8 is the leftmost column; columns 1..8 are bits 8..1.
                for (int x = 0; x < kCellWidth; ++x) to[x] = (bits >> (kGlyphWidth - 1 - x)) & 1 ? ink : paper;
            }
        }
    }
    spreadRows(picture, kPictureWidth, kPictureHeight, picture.scale);
}

void drawFramePicture(RecordedPicture& picture, const VirtualFrame& frame) {
    if (picture.truecolour) {
        // The screen's own pixels (320x200, or the text screen's 720x400 in 9x16 cells), then
        // the window's scaler into the 4:3 place.
        bool text = frame.mode == kModeText;
        int w = text ? kTextImageWidth : kGraphicsWidth, h = text ? kTextImageHeight : kGraphicsHeight;
        if (text) textImage(*frame.text, cursorShownAt(frame.atNs), picture.source.data(), w);
        else graphicsImage(frame.pixels, frame.dac, picture.source.data(), w);
        const ScreenRect& r = picture.place;
        scalerPrepare(picture.scaler, w, h, r.width, r.height);
        if (picture.wantRgb)
            scalePicture(picture.scaler, picture.source.data(), w,
                         picture.argb.data() + std::size_t(r.y) * picture.width + r.x, picture.width);
        if (picture.wantYuv) {
            packYuv(picture.source.data(), std::size_t(w) * h, picture.yuvSource);
            ScreenRect changed = w == picture.yuvScaledWidth ? changedPart(picture.yuvSource, picture.yuvScaled, w, h)
                                                             : ScreenRect{0, 0, w, h};
            ScreenRect part = scalerReach(picture.scaler, changed);
            if (part.height > 0) {
                scalePicturePart(picture.scaler, picture.yuvSource.data(), w,
                                 picture.yuvPacked.data() + std::size_t(r.y) * picture.width + r.x, picture.width,
                                 part);
                picture.changedTop = std::min(picture.changedTop, r.y + part.y);
                picture.changedBottom = std::max(picture.changedBottom, r.y + part.y + part.height);
            }
            std::swap(picture.yuvScaled, picture.yuvSource);
            picture.yuvScaledWidth = w;
        }
        return;
    }
    if (frame.mode == kModeText) drawTextPicture(picture, *frame.text, cursorShownAt(frame.atNs));
    else drawGraphicsPicture(picture, frame.pixels, frame.dac);
}

void pictureToBgr0(const RecordedPicture& picture, std::uint8_t* bgr0) {
    std::uint8_t* to = bgr0;
    auto put = [&to](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        to[0] = b;
        to[1] = g;
        to[2] = r;
        to[3] = 0;
        to += 4;
    };
    if (picture.truecolour) {
        for (std::uint32_t p : picture.argb) put(std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p));
        return;
    }
    for (std::uint8_t index : picture.indices)
        put(picture.colours[index][0], picture.colours[index][1], picture.colours[index][2]);
}

namespace {

Yuv yuvOf(const std::uint8_t rgb[3]) { return yuvOf(rgb[0], rgb[1], rgb[2]); }

// Which rows of the scaled picture are the same: those of the black border, and those that
// are one source row each (none blended with the next), for the same source row. -1 for the
// border, the source row, or a number of its own (below -1) for a blended row.
int rowKind(const RecordedPicture& picture, int y) {
    const ScreenRect& r = picture.place;
    if (y < r.y || y >= r.y + r.height) return -1;
    const AxisWeights& rows = picture.scaler.rows;
    int i = y - r.y;
    return rows.count[std::size_t(i)] == 1 ? rows.first[std::size_t(i)] : -2 - y;
}

// The packed Y, U, V of the scaled picture into the planes, each chroma sample the mean of its
// 2x2 block. A pair of rows the same as the pair above is copied from it, and one that has not
// changed since the last conversion from that conversion's planes (`previous`).
void truecolourToYuv420(const RecordedPicture& picture, std::uint8_t* yPlane, std::uint8_t* u, std::uint8_t* v,
                        const std::uint8_t* previous) {
    const int w = picture.width, h = picture.height;
    const std::size_t plane = std::size_t(w) * h;
    for (int y = 0; y < h; y += 2) {
        std::uint8_t* yTop = yPlane + std::size_t(y) * w;
        if (previous && (y + 2 <= picture.changedTop || y >= picture.changedBottom)) {
            const std::uint8_t* uBefore = previous + plane + std::size_t(y / 2) * std::size_t(w / 2);
            std::memcpy(yTop, previous + std::size_t(y) * w, 2 * std::size_t(w));
            std::memcpy(u, uBefore, std::size_t(w / 2));
            std::memcpy(v, uBefore + plane / 4, std::size_t(w / 2));
            u += w / 2;
            v += w / 2;
            continue;
        }
        if (y >= 2 && rowKind(picture, y) == rowKind(picture, y - 2) &&
            rowKind(picture, y + 1) == rowKind(picture, y - 1)) {
            std::memcpy(yTop, yTop - 2 * w, 2 * std::size_t(w));
            std::memcpy(u, u - w / 2, std::size_t(w / 2));
            std::memcpy(v, v - w / 2, std::size_t(w / 2));
            u += w / 2;
            v += w / 2;
            continue;
        }
        const std::uint32_t* top = picture.yuvPacked.data() + std::size_t(y) * w;
        const std::uint32_t* bottom = top + w;
        std::uint8_t* yBottom = yTop + w;
        for (int x = 0; x < w; x += 2) {
            std::uint32_t a = top[x], b = top[x + 1], c = bottom[x], d = bottom[x + 1];
            yTop[x] = std::uint8_t(a >> 16);
            yTop[x + 1] = std::uint8_t(b >> 16);
            yBottom[x] = std::uint8_t(c >> 16);
            yBottom[x + 1] = std::uint8_t(d >> 16);
            *u++ = std::uint8_t(((a >> 8 & 0xFF) + (b >> 8 & 0xFF) + (c >> 8 & 0xFF) + (d >> 8 & 0xFF) + 2) / 4);
            *v++ = std::uint8_t(((a & 0xFF) + (b & 0xFF) + (c & 0xFF) + (d & 0xFF) + 2) / 4);
        }
    }
}

// Mode 13h from its own 320x200 pixels: each VGA pixel is a block of 2*scale rows and columns,
// so its chroma is its own, and every row of a block is the same: one row of each plane is made
// per VGA row and copied for the others. A VGA row as it was in the last picture converted, in
// the same colours, is copied from that picture's planes instead (`previous`).
void graphicsToYuv420(RecordedPicture& picture, const Yuv (&table)[256], std::uint8_t* yuv,
                      const std::uint8_t* previous) {
    const int w = picture.width;
    const std::size_t plane = std::size_t(w) * picture.height;
    const int block = 2 * picture.scale, half = picture.scale, cw = w / 2;
    std::uint8_t luma[256], chromaU[256], chromaV[256];
    for (int i = 0; i < 256; ++i) {
        luma[i] = rounded(table[i].y);
        chromaU[i] = rounded(table[i].u);
        chromaV[i] = rounded(table[i].v);
    }
    const bool reuse = previous && picture.converted &&
                       std::memcmp(picture.convertedColours, picture.colours, sizeof picture.colours) == 0;
    const std::size_t yBytes = std::size_t(block) * w, cBytes = std::size_t(half) * cw;
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const std::uint8_t* row = picture.graphics.data() + std::size_t(y) * kGraphicsWidth;
        const std::size_t yAt = std::size_t(y) * yBytes, uAt = plane + std::size_t(y) * cBytes, vAt = uAt + plane / 4;
        if (reuse &&
            std::memcmp(row, picture.convertedGraphics.data() + std::size_t(y) * kGraphicsWidth, kGraphicsWidth) == 0) {
            std::memcpy(yuv + yAt, previous + yAt, yBytes);
            std::memcpy(yuv + uAt, previous + uAt, cBytes);
            std::memcpy(yuv + vAt, previous + vAt, cBytes);
            continue;
        }
        std::uint8_t* yRow = yuv + yAt;
        std::uint8_t* uRow = yuv + uAt;
        std::uint8_t* vRow = yuv + vAt;
        if (half == 1) {
            // The usual size, written out: a call to memset per pixel costs more than the work.
            for (int x = 0; x < kGraphicsWidth; ++x) {
                std::uint8_t index = row[x];
                yRow[2 * x] = yRow[2 * x + 1] = luma[index];
                uRow[x] = chromaU[index];
                vRow[x] = chromaV[index];
            }
        } else {
            for (int x = 0; x < kGraphicsWidth; ++x) {
                std::uint8_t index = row[x];
                std::memset(yRow + x * block, luma[index], std::size_t(block));
                std::memset(uRow + x * half, chromaU[index], std::size_t(half));
                std::memset(vRow + x * half, chromaV[index], std::size_t(half));
            }
        }
        for (int k = 1; k < block; ++k) std::memcpy(yRow + std::size_t(k) * w, yRow, std::size_t(w));
        for (int k = 1; k < half; ++k) {
            std::memcpy(uRow + std::size_t(k) * cw, uRow, std::size_t(cw));
            std::memcpy(vRow + std::size_t(k) * cw, vRow, std::size_t(cw));
        }
    }
    picture.convertedGraphics = picture.graphics;
    std::memcpy(picture.convertedColours, picture.colours, sizeof picture.colours);
    picture.converted = true;
}

}  // namespace

void pictureToYuv420(RecordedPicture& picture, std::uint8_t* yuv, const std::uint8_t* previous) {
    const int w = picture.width, h = picture.height;
    const std::size_t plane = std::size_t(w) * h;
    if (picture.truecolour) {
        truecolourToYuv420(picture, yuv, yuv + plane, yuv + plane + plane / 4, previous);
        picture.changedTop = h;
        picture.changedBottom = 0;
        return;
    }
    Yuv table[256];
    std::uint8_t luma[256];
    for (int i = 0; i < picture.colourCount; ++i) {
        table[i] = yuvOf(picture.colours[i]);
        luma[i] = rounded(table[i].y);
    }
    for (int i = picture.colourCount; i < 256; ++i) {
        table[i] = {};
        luma[i] = 16;
    }
    if (picture.graphicsShown) {
        graphicsToYuv420(picture, table, yuv, previous);
        return;
    }
    // What `previous` holds is no longer the last 13h picture converted.
    picture.converted = false;
    const std::uint8_t* in = picture.indices.data();
    for (std::size_t i = 0; i < plane; ++i) yuv[i] = luma[in[i]];
    std::uint8_t* u = yuv + plane;
    std::uint8_t* v = u + plane / 4;
    for (int y = 0; y < h; y += 2) {
        const std::uint8_t* top = in + std::size_t(y) * w;
        const std::uint8_t* bottom = top + w;
        for (int x = 0; x < w; x += 2) {
            const Yuv& a = table[top[x]];
            const Yuv& b = table[top[x + 1]];
            const Yuv& c = table[bottom[x]];
            const Yuv& d = table[bottom[x + 1]];
            *u++ = rounded((a.u + b.u + c.u + d.u) / 4);
            *v++ = rounded((a.v + b.v + c.v + d.v) / 4);
        }
    }
}

bool screenChanged(ShownScreen& last, const VirtualFrame& frame) {
    bool changed = !last.any || frame.mode != last.mode;
    if (frame.mode == kModeText) {
        const TextScreen& t = *frame.text;
        bool cursor = cursorShownAt(frame.atNs);
        changed = changed || cursor != last.cursorShown || t.cursorRow != last.text.cursorRow ||
                  t.cursorColumn != last.text.cursorColumn ||
                  std::memcmp(t.chars, last.text.chars, sizeof t.chars) != 0 ||
                  std::memcmp(t.attributes, last.text.attributes, sizeof t.attributes) != 0;
        if (changed) {
            last.text = t;
            last.cursorShown = cursor;
        }
    } else {
        changed = changed || std::memcmp(frame.pixels, last.pixels, sizeof last.pixels) != 0 ||
                  std::memcmp(frame.dac, last.dac, sizeof last.dac) != 0;
        if (changed) {
            std::memcpy(last.pixels, frame.pixels, sizeof last.pixels);
            std::memcpy(last.dac, frame.dac, sizeof last.dac);
        }
    }
    last.any = true;
    last.mode = frame.mode;
    return changed;
}
