// SPDX-License-Identifier: MIT
// The entry point and the run order: sprites, music, scenes, the closing picture, the credits.
#include "demo.h"

#include "display/display.h"
#include "gfx/picture.h"
#include "music/sound.h"
#include "platform/services.h"
#include "random.h"

Sprite sprites[9];

namespace {

struct SpriteFile {
    const char* file;
    std::uint8_t paletteBase;
};

// Sprites 5 and 6 share base 140 on purpose: their colour ranges overlap in the DAC.
const SpriteFile kSpriteFiles[9] = {
    {"indi1.spr", 5}, {"indi2.spr", 15},    {"d_indi1.spr", 100}, {"cp1.spr", 120},     {"cp2.spr", 130},
    {"cp3.spr", 140}, {"d_indi2.spr", 140}, {"d_indi3.spr", 150}, {"d_indi4.spr", 160},
};

const char* const kCredits[6] = {
    "Snorkelvisan",
    "\nBes\x94kte Tjotahejt -97\n",
    "\n\nI ett unikt sammarbete mellan Vup och Krodda",
    "\n\n\nK\x86"
    "d Tjosan och musik av Fjollhorn",
    "\ntack till Smulan 5 \x86r fr\x86n Knorrbaggarna inc.",
    "\n\x86 Vup \n\x86 Krodda \n\x86 Gnuffa \n\x86 Bjelkstam \n\x86 fan, en massa andra!\n\n\n"
    "Kvack luktar H\x84st!\nMrGrynkorv har inga kompisar!",
};

}  // namespace

bool keyTest() { return keyWaiting(); }

void drainKeys() {
    while (keyWaiting()) keyRead();
}

void runSequence() {
    if (keyTest()) return;
    countingSequence();
    if (keyTest()) return;
    campScene();
    if (keyTest()) return;
    countingSequence();
    if (keyTest()) return;
    bearScene();
    if (keyTest()) return;
    swarmScene();
    if (keyTest()) return;
    drainKeys();
}

int demoMain() {
    for (int i = 0; i < 9; ++i) loadSprite(&sprites[i], kSpriteFiles[i].file, kSpriteFiles[i].paletteBase, 0);
    randomSeed(std::uint16_t(calendarTime()));
    setGraphicsMode();
    startSound("vup-indi.gdm");
    runSequence();
    setTextMode();
    stopSound();
    setGraphicsMode();
    loadPicture("inrbild.sci", &mainBuffer, &mainPalette);
    showBuffer(&mainBuffer);
    setPalette(&mainPalette);  // after the copy: one moment in the default colours, as on DOS
    delayMs(3000);
    setTextMode();
    for (const char* text : kCredits) consolePrint(text);
    drainKeys();
    return 0;
}
