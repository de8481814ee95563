// SPDX-License-Identifier: MIT
// drawSpriteTo and restoreSpriteTo: save pass, draw pass, restore, all clipped per pixel.
#include "sprite_draw.h"

#include "display/buffer_name.h"
#include "display/primitives.h"
#include "platform/trace.h"

// Draws a sprite in two passes over its rectangle, and undoes that draw later from what the sprite
// itself remembers. The draw leaves the background and the corner in the sprite, and the restore
// reads both back. There is room for one background, so a second draw before a restore replaces
// the first.
void drawSpriteTo(Sprite* sprite, std::int16_t x, std::int16_t y, FrameBuffer* buffer) {
    const int w = sprite->width, h = sprite->height;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (insidePicture(x + c, y + r)) sprite->saved[r * w + c] = buffer->pixels[(y + r) * kScreenWidth + x + c];
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            std::uint8_t p = sprite->pixels[r * w + c];
            if (p != sprite->transparent && insidePicture(x + c, y + r))
                buffer->pixels[(y + r) * kScreenWidth + x + c] = p;
        }
    sprite->lastX = x;
    sprite->lastY = y;
    traceEvent("sprite %s %d %d %dx%d", bufferName(buffer), int(x), int(y), w, h);
}

void restoreSpriteTo(const Sprite* sprite, FrameBuffer* buffer) {
    const int w = sprite->width, h = sprite->height;
    const int x = sprite->lastX, y = sprite->lastY;
    // Cells clipped during the save were never refreshed in `saved`; the same corner and the same
    // test skip them here.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (insidePicture(x + c, y + r)) buffer->pixels[(y + r) * kScreenWidth + x + c] = sprite->saved[r * w + c];
    traceEvent("restore %s %d %d %dx%d", bufferName(buffer), x, y, w, h);
}
