// SPDX-License-Identifier: MIT
// Reducing an image of more colours than a palette holds to a palette of 6-bit DAC entries, with
// libimagequant, as pngquant does.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace convert {

enum class Dither {
    floydSteinberg,  // error diffusion (pngquant's default): photos and gradients
    none,            // the nearest colour: flat art
    ordered,         // a 4x4 Bayer pattern: the look of paint programs of the VGA days
};

// How png2sci and png2spr reduce an image that does not fit: at most `colours` colours (for a
// picture 1..256, for a sprite 1..254 opaque ones), dithered as `dither` says.
struct QuantiseOptions {
    Dither dither = Dither::floydSteinberg;
    int colours = 0;  // 0: as many as the file holds
};

// Parses "fs", "none" or "ordered".
inline bool parseDither(const std::string& text, Dither& dither) {
    if (text == "fs") dither = Dither::floydSteinberg;
    else if (text == "none") dither = Dither::none;
    else if (text == "ordered") dither = Dither::ordered;
    else return false;
    return true;
}

// False in a build without libimagequant (a cross build for which it was not built), where
// quantiseImage refuses with a message: the converter is then under the MIT licence alone.
bool quantiserLinked();

struct QuantisedImage {
    std::vector<std::uint8_t> indices;                 // one per pixel, row by row
    std::vector<std::array<std::uint8_t, 3>> colours;  // 6-bit DAC values, at most the colours asked for
};

// Quantises `rgba` (width x height pixels, four bytes each, straight alpha) to at most `colours`
// colours (1..256). Pixels whose `opaque[i]` is false are left out of the palette and get index
// 0 (for a sprite's transparent pixels; `opaque` may be empty: every pixel counts). The palette
// is chosen and the image remapped on the colours the DAC shows (each component a multiple of
// 4 plus its top bits), so a round trip through the 8-bit PNG changes no pixel. Deterministic:
// the same image gives the same bytes. False with a message in *error when the quantiser fails.
bool quantiseImage(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
                   const std::vector<bool>& opaque, int colours, Dither dither, QuantisedImage& out,
                   std::string* error);

}  // namespace convert
