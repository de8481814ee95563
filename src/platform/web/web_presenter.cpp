// The page's presenter: the screen the program last published, through the DAC (or the text
// screen's glyphs with its blinking cursor), scaled at 4:3 with the window's scaler into an RGBA
// picture the size of the page's canvas. Called by the page at each of its animation frames, on
// the page's thread; never waits for the program.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "../common/published_screen.h"
#include "../common/screen_scaler.h"
#include "../common/vga_state.h"
#include "screen_image.h"
#include "web_machine.h"

namespace {

struct PagePresenter {
    ShownScreen shown{};
    std::uint64_t serial = 0;
    bool cursorShown = false;
    int width = 0, height = 0;
    bool drawn = false;
    std::vector<std::uint32_t> source;  // 320x200 or 720x400, 0xFFRRGGBB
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

}  // extern "C"
