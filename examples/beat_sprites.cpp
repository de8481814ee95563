// SPDX-License-Identifier: MIT
// A first retro piece on the Snorkelvisan library: mode 13h, the camp picture, and the dancing
// figure stepping across it on every note of the module's channel 4. Any key ends it. Run it in a
// folder holding indiabak.sci, indi1.spr, indi2.spr, vup-indi.gdm, MSE.CFG and the .MSE files
// (the demo's data set holds them all).
#include <cstdint>

#include "display/display.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/sprite_draw.h"
#include "music/sound.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace {

constexpr std::uint8_t kBeatChannel = 4;
constexpr std::uint8_t kPlainRead = 255;

Sprite dancer[2];  // the figure's two frames, with their own colours in the DAC
FrameBuffer frame;

// True once per note on the beat channel: the engine raises its level meter at every note, and
// setting the meter to 0 here means the next true comes with the next note.
bool newNote() {
    if (engineChannelLevel(kBeatChannel, kPlainRead) == 0) return false;
    engineChannelLevel(kBeatChannel, 0);
    return true;
}

}  // namespace

int beatSprites() {
    loadSprite(&dancer[0], "indi1.spr", 5, 0);
    loadSprite(&dancer[1], "indi2.spr", 15, 0);
    setGraphicsMode();
    loadPicture("indiabak.sci", &frame, &mainPalette);
    startSound("vup-indi.gdm");
    setPalette(&mainPalette);
    applySpritePalette(&dancer[0]);
    applySpritePalette(&dancer[1]);
    showBuffer(&frame);

    unsigned beats = 0;
    while (!keyWaiting()) {
        if (!newNote()) continue;
        // Put back what the last frame covered, then draw the other frame one step further on.
        if (beats > 0) restoreSpriteTo(&dancer[(beats - 1) % 2], &frame);
        std::int16_t x = std::int16_t(10 + beats * 14 % 260);
        drawSpriteTo(&dancer[beats % 2], x, 130, &frame);
        waitRetrace();
        showBuffer(&frame);
        ++beats;
    }
    while (keyWaiting()) keyRead();
    setTextMode();
    stopSound();
    consolePrint("%u steps to the beat\n", beats);
    return 0;
}

int main(int argc, char** argv) { return platformStart(argc, argv, beatSprites); }
