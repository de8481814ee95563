// SPDX-License-Identifier: MIT
// The camp scene: the two-frame figure dancing over the camp picture until song position 6.
#include "demo.h"
#include "display/display.h"
#include "gfx/picture.h"
#include "gfx/sprite_draw.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "random.h"

namespace {

constexpr int kFixedSteps = 24;
constexpr std::int16_t kFixedX = 100;
constexpr std::int16_t kRow = 150;
constexpr std::uint8_t kEndPosition = 6;
constexpr std::uint16_t kStepMs = 200;

}  // namespace

void campScene() {
    loadPicture("indiabak.sci", &mainBuffer, &mainPalette);
    showBuffer(&mainBuffer);
    setPalette(&mainPalette);
    applySpritePalette(&sprites[0]);
    applySpritePalette(&sprites[1]);
    // f is the index of the sprite currently drawn in mainBuffer, and 1 - f flips it between 0 and
    // 1.
    int f = 1;
    drawSpriteTo(&sprites[1], kFixedX, kRow, &mainBuffer);

    for (int step = 0; step < kFixedSteps; ++step) {
        delayMs(kStepMs);
        waitRetrace();
        // Shows what the previous pass drew, so each new drawing stays unseen until the next pass,
        // after its delay and retrace.
        showBuffer(&mainBuffer);
        // The restore must come before f flips: it has to name the sprite drawn last, whose
        // covered background is put back before the other one is drawn.
        restoreSpriteTo(&sprites[f], &mainBuffer);
        f = 1 - f;
        drawSpriteTo(&sprites[f], kFixedX, kRow, &mainBuffer);
        if (keyTest()) return;
    }

    // If the song has already reached position 6, this loop is skipped.
    while (engineSongPosition(255) < kEndPosition) {
        delayMs(kStepMs);
        waitRetrace();
        showBuffer(&mainBuffer);
        restoreSpriteTo(&sprites[f], &mainBuffer);
        f = 1 - f;
        std::int16_t x = std::int16_t(randomNext() % 300);
        drawSpriteTo(&sprites[f], x, kRow, &mainBuffer);
        if (keyTest()) return;
    }
    // Takes the last figure out of mainBuffer only; the screen is not copied again here.
    restoreSpriteTo(&sprites[f], &mainBuffer);
}
