// SPDX-License-Identifier: MIT
// Reading and writing PNG files in memory through libpng, with the converters' private chunks.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace convert {

// A private ancillary chunk: a four-letter name and its data.
struct PngChunk {
    std::string name;  // four ASCII letters
    std::vector<std::uint8_t> data;
};

// A decoded PNG, in one of two shapes:
// - paletted: one palette index per pixel (whatever the file's bit depth), the PLTE entries
//   (at most 256, 8-bit red, green, blue) and the tRNS alpha of the first entries (entries past
//   its end are opaque);
// - not paletted (grey or truecolour, 8 or 16 bits): four bytes per pixel, red, green, blue,
//   alpha, 8 bits each (16-bit samples keep their high byte; a missing alpha reads as 255).
// Pixels are row-major, top row first. Gamma and colour-space chunks are not applied.
struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool paletted = true;
    std::vector<std::uint8_t> pixels;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> alpha;
    std::vector<PngChunk> chunks;  // only the chunks named to readPng; written by writePng
};

// The alpha of palette entry `index` (0..255): 255 unless tRNS says otherwise.
std::uint8_t paletteAlpha(const PngImage& image, std::size_t index);

// Decodes `bytes` as a PNG. Images wider than maxWidth or taller than maxHeight are refused
// before any pixel is decoded. Private chunks whose names are in `keepChunks` are collected
// into out.chunks (from before and after the image data). On failure returns false, *error (if
// not null) says why and `out` is unspecified. Thread-safe (no shared state).
bool readPng(const std::vector<std::uint8_t>& bytes, std::uint32_t maxWidth, std::uint32_t maxHeight,
             const std::vector<std::string>& keepChunks, PngImage& out, std::string* error);

// Encodes `image` (8 bits per sample: paletted with its PLTE and tRNS, or RGBA) with its chunks
// placed before the image data. Width and height must be 1..2^31-1 and pixels must hold
// width*height (paletted) or 4*width*height bytes. Returns false with *error on failure.
// Thread-safe.
bool writePng(const PngImage& image, std::vector<std::uint8_t>& out, std::string* error);

}  // namespace convert
