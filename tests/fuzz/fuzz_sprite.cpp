// SPDX-License-Identifier: MIT
// Fuzz target: a sprite file of any content read by loadSprite, its palette applied, and the
// sprite drawn, restored and put through the effects at positions on and off the picture.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "display/display.h"
#include "fuzz_file_target.h"
#include "gfx/sprite.h"
#include "gfx/sprite_draw.h"
#include "gfx/sprite_effects.h"

namespace {

Sprite sprite;

// (x, y) pairs: inside, across the top-left and bottom-right edges, and the 16-bit extremes. A
// large sprite costs much per draw under the fuzzer's comparison tracing, so only these.
constexpr std::int16_t kPlaces[][2] = {{100, 80}, {-3, -3}, {310, 190}, {32767, 32767}, {-32768, -32768}};

int drawLoadedSprite() {
    setGraphicsMode();
    loadSprite(&sprite, "fuzz.spr", 250, 0);
    applySpritePalette(&sprite);
    for (const auto& p : kPlaces) {
        drawSpriteTo(&sprite, p[0], p[1], &mainBuffer);
        restoreSpriteTo(&sprite, &mainBuffer);
    }
    // The effects drop what falls off the picture; a large sprite does, in places.
    for (const auto& p : {kPlaces[1], kPlaces[2]}) {
        drawSprite(&sprite, p[0], p[1]);
        restoreSprite(&sprite);
        drawSpriteWave(&sprite, p[0], p[1], 7, 4, 0.5f);
        drawSpriteWaveTo(&sprite, p[0], p[1], 0, 300, 0.5f, &altBuffer);
    }
    drawSpriteScaled(&sprite, 0, 0, 1, 1);
    drawSpriteScaled(&sprite, -5, -5, 330, 210);
    return 0;
}

// The program never releases sprite memory (it lives for the whole run); a fuzz run loads
// thousands, so it gives the blocks back itself (allocate takes them from the C heap).
void releaseSprite() {
    std::free(sprite.pixels);
    std::free(sprite.saved);
    std::free(sprite.colours);
    sprite = Sprite{};
}

}  // namespace

const FileFuzzTarget kFileFuzzTarget{"fuzz.spr", drawLoadedSprite, nullptr, -1, 0, releaseSprite};
