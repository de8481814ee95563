// SPDX-License-Identifier: MIT
// The bear picture, then the swarm of sprites that grows until the song wraps to its start.
#include "demo.h"
#include "display/display.h"
#include "gfx/picture.h"
#include "gfx/sprite_draw.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "random.h"

namespace {

constexpr std::uint16_t kSwarmStepMs = 100;
constexpr std::uint8_t kLastPosition = 1;

// One sprite of a step: three draws give y, x and the index, in that order.
void drawRandomSprite(int firstIndex, int indexRange) {
    std::int16_t y = std::int16_t(randomNext() % 150);
    std::int16_t x = std::int16_t(randomNext() % 300);
    int i = firstIndex + randomNext() % indexRange;
    drawSpriteTo(&sprites[i], x, y, &mainBuffer);
}

}  // namespace

void bearScene() {
    loadPicture("nalle.sci", &mainBuffer, &mainPalette);
    setPalette(&mainPalette);
    showBuffer(&mainBuffer);
    delayMs(2000);
}

void swarmScene() {
    byteFill(mainBuffer.pixels, 0, kScreenBytes);
    showBuffer(&mainBuffer);
    setPaletteEntry(0, 0, 0, 0);
    for (Sprite& s : sprites) applySpritePalette(&s);

    while (engineSongPosition(255) > kLastPosition) {
        delayMs(kSwarmStepMs);
        waitRetrace();
        showBuffer(&mainBuffer);
        if (keyTest()) return;
        drawRandomSprite(0, 2);
        for (int k = 0; k < 3; ++k) drawRandomSprite(2, 7);
    }
}
