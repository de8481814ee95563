// SPDX-License-Identifier: MIT
// A .spr sprite as a paletted PNG and back, for a given palette base.
#pragma once
#include "colour_quantise.h"
#include "png_codec.h"
#include "spr_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

// Name of the private chunk that keeps what the PNG cannot show: format byte 1, the palette
// base, width, height, colour count, the colour list as the file holds it (values above 63
// included) and the bytes after the pixel block. Not safe to copy (upper-case fourth letter).
inline const std::string kSprChunkName = "snSP";

// The PNG of a sprite loaded at palette base `base` (0..255), the way the demo's loader places
// it: width x height (a side of 0 becomes 1, filled with the transparent index), file value v at
// index (base + v - 1) mod 256, palette entries (base + i) mod 256 holding list entry i as the
// DAC shows it (dacTo8), the other entries black, index `base` (file value 1) fully transparent
// in tRNS, plus the private chunk. Any thread.
PngImage sprToPng(const formats::SprImage& sprite, std::uint8_t base);

// The sprite of a PNG, for palette base `base` (0..255). At most 255 x 255 pixels. Accepted:
// - a paletted PNG with the private chunk of the same size: file value (index - base + 1) mod
//   256, the chunk's colour count and trailing bytes, each colour component still showing its
//   stored value gets it back, an edited one takes dacTo6. A chunk made for another base is
//   refused (the indices would mean other colours);
// - a paletted PNG without the chunk in which no used index other than `base` is transparent:
//   the same index mapping; the colour count is the highest file value used (list entries from
//   palette entries base.., dacTo6, 0 past the PNG's palette);
// - any other PNG whose pixels are fully opaque or fully transparent: transparent pixels become
//   file value 1 (list entry 0, the colour of the first of them or black), the opaque colours
//   list entries 1.. in order of first appearance (at most 254 of them, or options.colours);
//   with more, the opaque pixels are quantised (colour_quantise.h) to that many, dithered as
//   options.dither says. So is a paletted PNG without the chunk whose highest value needs more.
// Semi-transparent pixels are refused. `notes` receives remarks worth showing (never errors).
bool pngToSpr(const PngImage& png, std::uint8_t base, formats::SprImage& out, std::vector<std::string>& notes,
              std::string* error, const QuantiseOptions& options = {});

}  // namespace convert
