// SPDX-License-Identifier: MIT
// Fuzz target: a picture file of any content in the place of every picture the demo reads, and
// the scenes that use pictures run on it: the counting sequence (each file picture and the
// interlude), the camp scene with its figure drawn over the background, the bear picture and the
// closing picture, paced by the engine's stand-in song, with a key that ends the camp scene.
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

#include "demo/demo.h"
#include "display/display.h"
#include "fuzz_file_target.h"
#include "fuzz_support.h"
#include "gfx/picture.h"
#include "platform/services.h"
#include "sample_files.h"

namespace {

const char* const kPictures[] = {"a.sci",   "EN.sci",       "tva.sci",   "tre.sci",    "indianer.sci", "fyra.sci",
                                 "fem.sci", "6.sci",        "sju.sci",   "atta.sci",   "nio.sci",      "tio.sci",
                                 "sma.sci", "indiabak.sci", "nalle.sci", "inrbild.sci"};

// Every picture name leads to the input, so one write per run serves them all.
void linkPicturesAndWriteSprites() {
    for (const char* name : kPictures)
        if (symlink("fuzz.sci", name) != 0) std::abort();
    writeFuzzFile("indi1.spr", sampleSprite(12, 20, 6));
    writeFuzzFile("indi2.spr", sampleSprite(12, 20, 6));
}

int pictureScenes() {
    loadSprite(&sprites[0], "indi1.spr", 5, 0);
    loadSprite(&sprites[1], "indi2.spr", 15, 0);
    setGraphicsMode();
    countingSequence();
    campScene();
    bearScene();
    loadPicture("inrbild.sci", &mainBuffer, &mainPalette);
    showBuffer(&mainBuffer);
    setPalette(&mainPalette);
    delayMs(3000);
    setTextMode();
    drainKeys();
    return 0;
}

// The program keeps its sprites for the whole run; a fuzz run loads thousands.
void releaseSprites() {
    for (Sprite* s : {&sprites[0], &sprites[1]}) {
        std::free(s->pixels);
        std::free(s->saved);
        std::free(s->colours);
        *s = Sprite{};
    }
}

}  // namespace

// The counting sequence takes about 11.5 s of the stand-in's beats and the camp scene's fixed
// steps about 5 s more: the key ends the camp scene early in its second part.
const FileFuzzTarget kFileFuzzTarget{
    "fuzz.sci", pictureScenes, linkPicturesAndWriteSprites, -1, std::int64_t(18) * 1000000000, releaseSprites};
