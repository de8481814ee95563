// SPDX-License-Identifier: MIT
// Reading and writing .spr sprite files byte for byte, for the tools (not the demo's own reader).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// A sprite as the file holds it: width and height, colour list (DAC values 0..63, three bytes
// per colour) and the 1-based pixel values (value v means colour v-1; the demo treats value 1
// as transparent).
struct SprImage {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::vector<std::uint8_t> colours;   // 3 * count bytes
    std::vector<std::uint8_t> pixels;    // width * height bytes
    std::vector<std::uint8_t> trailing;  // bytes after the pixel block, kept for exact round trips
};

// Parses a whole file image; a file too short for the sizes it declares is refused.
bool parseSpr(const std::vector<std::uint8_t>& bytes, SprImage& out, std::string* error);
// Refuses more than 255 colours or a pixel count that does not match width x height.
bool serializeSpr(const SprImage& image, std::vector<std::uint8_t>& out, std::string* error);

}  // namespace formats
