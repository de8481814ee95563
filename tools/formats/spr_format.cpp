// SPDX-License-Identifier: MIT
// .spr files for the tools: parse and serialize byte for byte.
#include "spr_format.h"

namespace formats {

// Reads width, height and colour count from the first three bytes, then the colour list, the
// pixels and any trailing bytes; serializeSpr writes the same order back. A 16 x 8 sprite with 10
// colours has its colours end at 3 + 30 = 33 and its pixels at 33 + 128 = 161. Both ends are
// checked against the length before out is touched.
bool parseSpr(const std::vector<std::uint8_t>& bytes, SprImage& out, std::string* error) {
    if (bytes.size() < 3) {
        if (error) *error = "a sprite file starts with 3 size bytes, this one has " + std::to_string(bytes.size());
        return false;
    }
    std::size_t count = bytes[2];
    std::size_t colourEnd = 3 + 3 * count;
    std::size_t pixelEnd = colourEnd + std::size_t(bytes[0]) * bytes[1];
    if (bytes.size() < pixelEnd) {
        if (error)
            *error = "the sprite declares " + std::to_string(pixelEnd) + " bytes, the file has " +
                     std::to_string(bytes.size());
        return false;
    }
    out.width = bytes[0];
    out.height = bytes[1];
    out.colours.assign(bytes.begin() + 3, bytes.begin() + colourEnd);
    out.pixels.assign(bytes.begin() + colourEnd, bytes.begin() + pixelEnd);
    out.trailing.assign(bytes.begin() + pixelEnd, bytes.end());
    return true;
}

bool serializeSpr(const SprImage& image, std::vector<std::uint8_t>& out, std::string* error) {
    // The count is stored in one byte, so 256 colours would be written as 0. Both checks come
    // before out.clear(), so a refused sprite leaves out as it was.
    if (image.colours.size() % 3 != 0 || image.colours.size() / 3 > 255) {
        if (error) *error = "a sprite holds at most 255 colours of three bytes each";
        return false;
    }
    if (image.pixels.size() != std::size_t(image.width) * image.height) {
        if (error) *error = "the sprite's pixel count does not match its width and height";
        return false;
    }
    out.clear();
    out.push_back(image.width);
    out.push_back(image.height);
    out.push_back(std::uint8_t(image.colours.size() / 3));
    out.insert(out.end(), image.colours.begin(), image.colours.end());
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    out.insert(out.end(), image.trailing.begin(), image.trailing.end());
    return true;
}

}  // namespace formats
