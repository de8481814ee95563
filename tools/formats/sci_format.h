// SPDX-License-Identifier: MIT
// Reading and writing .sci picture files byte for byte, for the tools (not the demo's own reader).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr std::size_t kSciHeaderSize = 10;
constexpr std::size_t kSciPaletteSize = 768;
constexpr std::size_t kSciPixelCount = 64000;
constexpr std::size_t kSciFileSize = kSciHeaderSize + kSciPaletteSize + kSciPixelCount;  // 64778

// One picture as the file holds it. Palette components are DAC values 0..63.
struct SciImage {
    std::array<std::uint8_t, kSciHeaderSize> header{};
    std::array<std::uint8_t, kSciPaletteSize> palette{};
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kSciPixelCount, 0);  // 320x200, row-major
    std::vector<std::uint8_t> trailing;  // bytes after the pixel block, kept so a round trip is exact
};

// Parses a whole file image. A file shorter than 64778 bytes is refused with a message in *error.
bool parseSci(const std::vector<std::uint8_t>& bytes, SciImage& out, std::string* error);
std::vector<std::uint8_t> serializeSci(const SciImage& image);

// Whole-file helpers. readFile refuses, with a message in *error, a file of more than
// kLargestFile bytes: a picture is 64778 bytes, a sprite at most 65793, the song and a PNG of a
// picture or sprite a small multiple of that, so a larger input is none of them (endless input
// such as /dev/zero, say) and is not gathered without limit. writeFileAtomically writes as every
// output is written (platform/common/output_file.h): a failed write never leaves a half file.
constexpr std::size_t kLargestFile = std::size_t(64) << 20;
bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* error);
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error);

}  // namespace formats
