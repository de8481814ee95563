// SPDX-License-Identifier: MIT
// The page's presenter: the screen the program last published, through the DAC (or the text
// screen's glyphs with its blinking cursor), scaled at 4:3 with the window's scaler into an RGBA
// picture the size of the page's canvas. Called by the page at each of its animation frames, on
// the page's thread; never waits for the program.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../common/published_screen.h"
#include "../common/screen_scaler.h"
#include "../common/vga_state.h"
#include "../common/screen_image.h"
#include "web_machine.h"

namespace {

struct PagePresenter {
    ShownScreen shown{};
    std::uint64_t serial = 0;
    bool cursorShown = false;
    int width = 0, height = 0;
    bool drawn = false;
    std::vector<std::uint32_t> source;  // 320x200 or 720x400, in the canvas's byte order
    std::vector<std::uint32_t> lastSource;
    int dirtyTop = 0, dirtyHeight = 0;  // the canvas rows that changed at the last picture
    std::vector<std::uint32_t> canvas;  // width x height, RGBA bytes in memory order
    Scaler scaler;
};

PagePresenter page;

// 0xFFRRGGBB words as the canvas's R, G, B, A bytes (a little-endian word 0xAABBGGRR).
void toCanvasOrder(std::vector<std::uint32_t>& pixels) {
    for (std::uint32_t& p : pixels) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
}

void draw(bool resized) {
    bool text = page.shown.mode == kModeText;
    int sourceWidth = text ? kTextImageWidth : kGraphicsWidth;
    int sourceHeight = text ? kTextImageHeight : kGraphicsHeight;
    page.source.resize(std::size_t(sourceWidth) * std::size_t(sourceHeight));
    if (text) textImage(page.shown.text, page.cursorShown, page.source.data(), sourceWidth);
    else graphicsImage(page.shown.memory, page.shown.dac, page.source.data(), sourceWidth);
    // The scaler blends each byte on its own, so the small source can take the canvas's order.
    toCanvasOrder(page.source);

    ScreenRect r = scaledRect(page.width, page.height, sourceWidth, sourceHeight, Scaling::aspect);
    if (resized) {
        page.canvas.resize(std::size_t(page.width) * std::size_t(page.height));
        fillBorders(page.canvas.data(), page.width, page.height, page.width, r);
    }
    if (r.width > 0 && r.height > 0) {
        scalerPrepare(page.scaler, sourceWidth, sourceHeight, r.width, r.height);
        scalePicture(page.scaler, page.source.data(), sourceWidth,
                     page.canvas.data() + std::size_t(r.y) * std::size_t(page.width) + std::size_t(r.x), page.width);
    }

    // Only the rows that changed need to reach the canvas (a blinking cursor is two scan lines):
    // the source rows that differ, widened by one on each side for the scaler's blends.
    page.dirtyTop = 0;
    page.dirtyHeight = page.height;
    if (!resized && page.lastSource.size() == page.source.size() && r.height > 0) {
        int first = sourceHeight, last = -1;
        for (int y = 0; y < sourceHeight; ++y) {
            std::size_t at = std::size_t(y) * std::size_t(sourceWidth);
            if (!std::equal(page.source.begin() + std::ptrdiff_t(at),
                            page.source.begin() + std::ptrdiff_t(at + std::size_t(sourceWidth)),
                            page.lastSource.begin() + std::ptrdiff_t(at))) {
                first = std::min(first, y);
                last = y;
            }
        }
        if (last < 0) {
            page.dirtyHeight = 0;
        } else {
            int top = r.y + int(std::int64_t(first) * r.height / sourceHeight) - 1;
            int bottom = r.y + int((std::int64_t(last + 1) * r.height + sourceHeight - 1) / sourceHeight) + 1;
            page.dirtyTop = std::max(0, top);
            page.dirtyHeight = std::min(page.height, bottom) - page.dirtyTop;
        }
    }
    page.lastSource = page.source;
}

}  // namespace

extern "C" {

// The picture for a canvas of `width` x `height` pixels: a pointer to width*height RGBA pixels
// when it differs from the last one handed out, else null (nothing to draw). The pointer is valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* webPagePresent(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    bool changed = screenTakePublished(&page.shown, &page.serial);
    if (page.shown.mode == kModeText) {
        bool cursor = cursorShownAt(webNowNs());
        if (cursor != page.cursorShown) changed = true;
        page.cursorShown = cursor;
    }
    bool resized = width != page.width || height != page.height;
    if (!changed && !resized && page.drawn) return nullptr;
    page.width = width;
    page.height = height;
    draw(resized);
    page.drawn = true;
    return page.canvas.data();
}

// The canvas rows that the last picture handed out changed: the first, and how many.
EMSCRIPTEN_KEEPALIVE int webPageDirtyTop() { return page.dirtyTop; }
EMSCRIPTEN_KEEPALIVE int webPageDirtyHeight() { return page.dirtyHeight; }

}  // extern "C"
