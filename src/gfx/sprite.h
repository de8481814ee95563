// SPDX-License-Identifier: MIT
// Sprites: small images with their own colour list, given a range of DAC entries (the palette
// base) when they are loaded, read from .spr files. Program thread only.
//
// Ending and failures. loadSprite and makeSprite take their blocks from the heap with allocate
// (platform/services.h): when it is exhausted, std::bad_alloc ends the program with status 1.
// loadSprite also ends it when the file cannot be opened (see there). A file that is too short or
// holds odd values is no failure: its bytes are taken as they are. applySpritePalette neither
// fails nor ends the program.
#pragma once
#include <cstdint>

struct Sprite {
    std::uint8_t height;
    std::uint8_t width;
    std::uint8_t paletteBase;   // first DAC entry of the sprite's colours
    std::uint8_t paletteCount;  // entries in `colours`
    std::uint8_t* pixels;       // width*height DAC entry numbers, row-major
    std::uint8_t* saved;        // the background under the last saving draw, same layout
    std::uint8_t* colours;      // 3*paletteCount bytes, red, green, blue, DAC values
    std::uint8_t transparent;   // the pixel value that transparent draws skip
    std::int16_t lastX;         // top-left corner of the last saving draw
    std::int16_t lastY;
};

// Fills `sprite` from the .spr file `file` (bare name, current directory): width, height,
// colour count, the colours, then the pixels, each file value v stored as paletteBase + v - 1
// (mod 256). Bytes past the end of the file count as 255. `transparent` becomes
// paletteBase + transparentIndex. lastX and lastY keep their values; the three blocks come from
// the heap and are never released. A file that cannot be opened ends the program (text mode,
// message, one key, exit status 1; a window closed or Ctrl-C during that key's wait ends it
// there, as keyRead does).
void loadSprite(Sprite* sprite, const char* file, std::uint8_t paletteBase, std::uint8_t transparentIndex);

// Writes the colour list into the DAC from entry paletteBase on; entries past 255 go on at 0.
void applySpritePalette(const Sprite* sprite);

// Builds a sprite from `source` (width*height bytes, row-major, copied unchanged). Width and
// height are 0..127; negative values make an empty sprite. Leaves paletteBase, paletteCount,
// colours, lastX and lastY as they were.
void makeSprite(Sprite* sprite, std::int8_t width, std::int8_t height, const std::uint8_t* source,
                std::uint8_t transparent);
