// SPDX-License-Identifier: MIT
// A .sci picture as a 320x200 paletted PNG and back.
#pragma once
#include "colour_quantise.h"
#include "png_codec.h"
#include "sci_format.h"

#include <string>
#include <vector>

namespace convert {

// Name of the private chunk that keeps what the PNG cannot show: format byte 1, the 10 header
// bytes, the 768 palette bytes as the file holds them (values above 63 included) and the bytes
// after the pixel block. Its fourth letter is upper case ("not safe to copy"), so a paint program
// that changes the image drops it, as PNG asks.
inline const std::string kSciChunkName = "snSC";

// The PNG of a picture: 320x200, 8-bit indices equal to the file's pixels, 256 palette entries
// shown as the DAC shows them (dacTo8), plus the private chunk. Any thread.
PngImage sciToPng(const formats::SciImage& picture);

// The picture of a PNG. Accepted:
// - a 320x200 paletted PNG: the indices are the pixels, each palette component becomes
//   dacTo6(value), entries past the PNG's palette are 0; with the private chunk, the header and
//   trailing bytes come from it and each component still showing its stored value gets that
//   stored value back (so sciToPng then pngToSci is byte for byte); an edited one takes dacTo6;
// - a 320x200 grey or truecolour PNG, every pixel opaque, with at most 256 distinct colours (or
//   options.colours): the palette is built in order of first appearance (row by row), the rest of
//   it is 0;
// - the same with more colours: quantised (colour_quantise.h) to options.colours (else 256)
//   entries from 0 on, dithered as options.dither says, the rest of the palette 0; so is a
//   paletted PNG that uses an index at or above options.colours.
// Without the chunk the header is 10 zero bytes and nothing follows the pixels. Anything else is
// refused with a message in *error. `notes` receives remarks worth showing (never errors).
bool pngToSci(const PngImage& png, formats::SciImage& out, std::vector<std::string>& notes, std::string* error,
              const QuantiseOptions& options = {});

}  // namespace convert
