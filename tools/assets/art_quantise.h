// SPDX-License-Identifier: MIT
// Bringing full-colour canvases down to the demo's indexed colours (6-bit DAC palettes).
#pragma once
#include <string>
#include <vector>

#include "art_canvas.h"
#include "sci_format.h"
#include "spr_format.h"

namespace assets {

// Either may be called from any one thread at a time (the quantiser is pinned to that thread).

// Quantises a 320x200 canvas into a picture. The canvas should be opaque; any transparency is
// taken as black behind it. At most `colours` colours are used (1..entries.size(), at most 256);
// the k-th colour, in order of brightness, goes to palette entry entries[k] (each 0..255, no
// repeats), so every pixel holds one of the listed entries. Palette entries not used are black.
// Colours between two of the palette's are laid down in a 4x4 ordered (Bayer) pattern, as paint
// programs of the VGA days did, so flat areas stay flat and gradients become even dither steps.
// Deterministic: the same canvas gives the same bytes.
bool quantisePicture(const Canvas& canvas, const std::vector<int>& entries, int colours, formats::SciImage& out,
                     std::string& error);

// The entries first..last (0..255, first <= last) in order, for building entry lists.
std::vector<int> entryRange(int first, int last);

// Quantises sprite canvases that share one colour list. A pixel with at least half coverage is
// opaque, others transparent. List entry 0 is `transparent` (file pixel value 1); the opaque
// pixels of all canvases together get at most maxColours - 1 further entries (maxColours
// 2..255), without dithering. out receives one sprite per canvas, in order, all with the same
// colour list, pixel values 1..count. Canvases must be at most 255 x 255 pixels.
bool quantiseSprites(const std::vector<const Canvas*>& canvases, int maxColours, Rgb transparent,
                     std::vector<formats::SprImage>& out, std::string& error);

}  // namespace assets
