// SPDX-License-Identifier: MIT
// Fuzz target: the converter's PNG reading for pictures (libpng through readPng, then pngToSci);
// a picture it makes goes back to a PNG and in again unchanged.
#include <cstdint>
#include <string>

#include "picture_png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    convert::PngImage png;
    std::string error;
    if (!convert::readPng(bytes, 320, 200, {convert::kSciChunkName}, png, &error)) return 0;
    formats::SciImage picture;
    std::vector<std::string> notes;
    if (!convert::pngToSci(png, picture, notes, &error)) return 0;
    std::vector<std::uint8_t> file = formats::serializeSci(picture), encoded;
    if (file.size() < formats::kSciFileSize) __builtin_trap();
    if (!convert::writePng(convert::sciToPng(picture), encoded, &error)) __builtin_trap();
    convert::PngImage again;
    formats::SciImage back;
    if (!convert::readPng(encoded, 320, 200, {convert::kSciChunkName}, again, &error) ||
        !convert::pngToSci(again, back, notes, &error) || formats::serializeSci(back) != file)
        __builtin_trap();
    return 0;
}
