// SPDX-License-Identifier: MIT
// Small helpers for the converter tests: a scratch folder, files, random pictures and sprites.
#pragma once
#include "png_codec.h"
#include "sci_format.h"
#include "spr_format.h"
#include "support/scratch_folder.h"

#include <png.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace convert_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() : path(makeScratchFolder("snv-convert")) {}
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes `png` as the PNG file `name` in `dir`; returns its path.
inline std::string writePngFile(const ScratchDir& dir, const std::string& name, const convert::PngImage& png) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(convert::writePng(png, bytes, &error)) << error;
    writeBytes(dir.file(name), bytes);
    return dir.file(name);
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t count, int highest) {
    std::uniform_int_distribution<int> value(0, highest);
    std::vector<std::uint8_t> out(count);
    for (auto& b : out) b = std::uint8_t(value(random));
    return out;
}

// A picture file with random header, palette components 0..paletteHighest, random pixels and
// `trailing` random bytes after them.
inline std::vector<std::uint8_t> randomSciFile(std::uint32_t seed, int paletteHighest, std::size_t trailing) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out = randomBytes(random, formats::kSciHeaderSize, 255);
    auto palette = randomBytes(random, formats::kSciPaletteSize, paletteHighest);
    auto pixels = randomBytes(random, formats::kSciPixelCount + trailing, 255);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A sprite file: width, height, `count` colours with components 0..colourHighest, pixel values
// 0..pixelHighest, `trailing` random bytes.
inline std::vector<std::uint8_t> randomSprFile(std::uint32_t seed, int width, int height, int count, int colourHighest,
                                               int pixelHighest, std::size_t trailing) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out = {std::uint8_t(width), std::uint8_t(height), std::uint8_t(count)};
    auto colours = randomBytes(random, 3 * std::size_t(count), colourHighest);
    auto pixels = randomBytes(random, std::size_t(width) * height, pixelHighest);
    auto rest = randomBytes(random, trailing, 255);
    out.insert(out.end(), colours.begin(), colours.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Encodes a PNG the way other programs may save one, through libpng's simplified writer:
// `format` is a PNG_FORMAT_* value, `pixels` in that format, `colourMap` its RGB entries for
// a colour-mapped format (libpng packs a map of up to 16 entries into 4 or fewer bits).
inline std::vector<std::uint8_t> encodeForeignPng(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                                  const void* pixels, const std::vector<std::uint8_t>& colourMap = {}) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = png_uint_32(colourMap.size() / 3);
    png_alloc_size_t size = 0;
    const void* map = colourMap.empty() ? nullptr : colourMap.data();
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, map)) {
        ADD_FAILURE() << "cannot size the PNG: " << image.message;
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, map)) {
        ADD_FAILURE() << "cannot encode the PNG: " << image.message;
        return {};
    }
    out.resize(size);
    return out;
}

// A truecolour PNG with alpha, `pixel(i, rgba)` filling pixel i (row by row).
inline std::vector<std::uint8_t> rgbaPng(std::uint32_t width, std::uint32_t height,
                                         const std::function<void(std::size_t, std::uint8_t*)>& pixel) {
    std::vector<std::uint8_t> rgba(4 * std::size_t(width) * height);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) pixel(i, &rgba[4 * i]);
    return encodeForeignPng(width, height, PNG_FORMAT_RGBA, rgba.data());
}

}  // namespace convert_test
