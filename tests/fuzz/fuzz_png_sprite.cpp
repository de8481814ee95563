// SPDX-License-Identifier: MIT
// Fuzz target: the converter's PNG reading for sprites (readPng, then pngToSpr at two palette
// bases); a sprite it makes goes back to a PNG and in again unchanged.
#include <cstdint>
#include <string>

#include "sprite_png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    convert::PngImage png;
    std::string error;
    if (!convert::readPng(bytes, 255, 255, {convert::kSprChunkName}, png, &error)) return 0;
    for (std::uint8_t base : {std::uint8_t(0), std::uint8_t(140)}) {
        formats::SprImage sprite;
        std::vector<std::string> notes;
        if (!convert::pngToSpr(png, base, sprite, notes, &error)) continue;
        std::vector<std::uint8_t> file, encoded, fileAgain;
        if (!formats::serializeSpr(sprite, file, &error)) __builtin_trap();
        if (!convert::writePng(convert::sprToPng(sprite, base), encoded, &error)) __builtin_trap();
        convert::PngImage again;
        formats::SprImage back;
        if (!convert::readPng(encoded, 255, 255, {convert::kSprChunkName}, again, &error) ||
            !convert::pngToSpr(again, base, back, notes, &error) || !formats::serializeSpr(back, fileAgain, &error) ||
            fileAgain != file)
            __builtin_trap();
    }
    return 0;
}
