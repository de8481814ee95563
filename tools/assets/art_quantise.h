// SPDX-License-Identifier: MIT
// Bringing full-colour sprite canvases down to the demo's indexed colours (6-bit colour lists).
#pragma once
#include <string>
#include <vector>

#include "art_canvas.h"
#include "spr_format.h"

namespace assets {

// May be called from any one thread at a time (the quantiser is pinned to that thread).

// Quantises sprite canvases that share one colour list. A pixel with at least half coverage is
// opaque, others transparent. List entry 0 is `transparent` (file pixel value 1); the opaque
// pixels of all canvases together get at most maxColours - 1 further entries (maxColours
// 2..255), without dithering. out receives one sprite per canvas, in order, all with the same
// colour list, pixel values 1..count. Canvases must be at most 255 x 255 pixels.
bool quantiseSprites(const std::vector<const Canvas*>& canvases, int maxColours, Rgb transparent,
                     std::vector<formats::SprImage>& out, std::string& error);

}  // namespace assets
