// SPDX-License-Identifier: MIT
// A .sci picture as a 320x200 paletted PNG and back.
#include "picture_png.h"

#include "dac_colour.h"

#include <algorithm>
#include <unordered_map>

namespace convert {

namespace {

// Turns a parsed picture into a paletted PNG image and back, in memory. sciToPng shows the 6-bit
// palette in 8 bits and packs the header, raw palette and trailing bytes into a private chunk,
// from which pngToSci restores them. On the way back, a paletted image whose indices fit the
// colour limit keeps them; other images go through pictureFromColours, which builds a new palette
// and turns to pictureQuantised when there are too many colours.
constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;
// First byte of the private chunk; pngToSci refuses a different one, so a changed layout needs a
// new number.
constexpr std::uint8_t kChunkFormat = 1;
// Smallest valid chunk: format byte, header, raw palette. Bytes beyond it are the picture's
// trailing ones.
constexpr std::size_t kChunkFixedSize = 1 + formats::kSciHeaderSize + formats::kSciPaletteSize;

// The pointer leads into `png.chunks` and holds as long as that vector is unchanged.
const PngChunk* findChunk(const PngImage& png, const std::string& name) {
    for (const PngChunk& chunk : png.chunks)
        if (chunk.name == name) return &chunk;
    return nullptr;
}

// The picture reduced by the quantiser to `colours` entries from 0 on.
bool pictureQuantised(const std::vector<std::uint8_t>& rgba, int colours, Dither dither, formats::SciImage& out,
                      std::vector<std::string>& notes, std::string* error) {
    QuantisedImage q;
    if (!quantiseImage(rgba, kWidth, kHeight, {}, colours, dither, q, error)) return false;
    // std::copy does not grow its target, so `out.pixels` must already have the picture's size.
    // Palette entries past the quantiser's count are not written; the caller has cleared them.
    std::copy(q.indices.begin(), q.indices.end(), out.pixels.begin());
    for (std::size_t i = 0; i < q.colours.size(); ++i)
        std::copy_n(q.colours[i].begin(), 3, out.palette.begin() + std::ptrdiff_t(3 * i));
    notes.push_back("the image has more than " + std::to_string(colours) + " colours; reduced to " +
                    std::to_string(q.colours.size()));
    return true;
}

// Truecolour pixels (RGBA) into the picture: a palette of their colours, first colour first,
// when they fit in `colours`, else quantised.
bool pictureFromColours(const std::vector<std::uint8_t>& rgba, int colours, Dither dither, formats::SciImage& out,
                        std::vector<std::string>& notes, std::string* error) {
    // Colours are told apart by their 8-bit values, so 0x000000 and 0x010000 take two entries
    // although both become 0 in 6 bits.
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    std::size_t count = std::size_t(kWidth) * kHeight;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        // The whole image is checked before any colour is counted. Otherwise an early switch to
        // the quantiser, which ignores the alpha given here, could pass over a transparent pixel
        // further on.
        if (p[3] != 255) {
            if (error)
                *error = "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) +
                         ") is not opaque; a picture has no transparency";
            return false;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        auto found = indexOf.find(rgb);
        if (found == indexOf.end()) {
            // Tested for a new colour only, so an image with exactly `colours` colours still fits;
            // the next one starts the quantiser.
            if (indexOf.size() == std::size_t(colours)) {
                // The quantiser may return fewer entries than were filled so far, and the old ones
                // would remain behind them.
                out.palette.fill(0);
                return pictureQuantised(rgba, colours, dither, out, notes, error);
            }
            // The size before the insertion is the next free index. With a limit of at most 256 it
            // is 255 or less here, so it fits a byte.
            std::uint8_t index = std::uint8_t(indexOf.size());
            found = indexOf.emplace(rgb, index).first;
            out.palette[3 * index] = dacTo6(p[0]);
            out.palette[3 * index + 1] = dacTo6(p[1]);
            out.palette[3 * index + 2] = dacTo6(p[2]);
        }
        out.pixels[i] = found->second;
    }
    return true;
}

}  // namespace

PngImage sciToPng(const formats::SciImage& picture) {
    PngImage png;
    png.width = kWidth;
    png.height = kHeight;
    png.paletted = true;
    png.pixels = picture.pixels;
    // Fills up a short picture with index 0 and cuts a long one.
    png.pixels.resize(formats::kSciPixelCount, 0);
    png.palette.resize(256);
    // dacTo8 drops the high bits: a file value of 70 shows as 6, that is 24. The 70 itself
    // survives in the chunk.
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c) png.palette[i][c] = dacTo8(picture.palette[3 * i + c]);
    PngChunk chunk;
    chunk.name = kSciChunkName;
    // The order matters: pngToSci finds the parts by fixed offsets, and the trailing bytes come
    // last because their length varies.
    chunk.data.push_back(kChunkFormat);
    chunk.data.insert(chunk.data.end(), picture.header.begin(), picture.header.end());
    chunk.data.insert(chunk.data.end(), picture.palette.begin(), picture.palette.end());
    chunk.data.insert(chunk.data.end(), picture.trailing.begin(), picture.trailing.end());
    png.chunks.push_back(std::move(chunk));
    return png;
}

bool pngToSci(const PngImage& png, formats::SciImage& out, std::vector<std::string>& notes, std::string* error,
              const QuantiseOptions& options) {
    if (png.width != kWidth || png.height != kHeight) {
        if (error)
            *error = "a picture is 320 x 200 pixels, this image is " + std::to_string(png.width) + " x " +
                     std::to_string(png.height);
        return false;
    }
    const PngChunk* chunk = findChunk(png, kSciChunkName);
    // The size is tested first, so an empty chunk is not indexed, and the copies below can rely on
    // the fixed part being there.
    if (chunk && (chunk->data.size() < kChunkFixedSize || chunk->data[0] != kChunkFormat)) {
        if (error)
            *error = "the image's " + kSciChunkName +
                     " chunk is damaged or of a newer format; "
                     "save the image without it to convert only what it shows";
        return false;
    }
    // Cleared after the two refusals above, which therefore leave `out` untouched; a later failure
    // can leave it partly filled.
    out = formats::SciImage{};
    if (chunk) {
        std::copy_n(chunk->data.begin() + 1, formats::kSciHeaderSize, out.header.begin());
        out.trailing.assign(chunk->data.begin() + kChunkFixedSize, chunk->data.end());
    }
    int colours = options.colours > 0 ? options.colours : 256;
    if (!png.paletted) {
        if (chunk) notes.push_back("the image is no longer paletted; its palette is built from its colours");
        return pictureFromColours(png.pixels, colours, options.dither, out, notes, error);
    }
    // The highest index decides, not the number of colours: with a limit of 16, an image of five
    // colours using index 20 is rebuilt. At 256 a byte index cannot get here.
    if (*std::max_element(png.pixels.begin(), png.pixels.end()) >= colours) {
        // Entries from `colours` on must stay free: the picture is built again from what it shows.
        std::vector<std::uint8_t> rgba(4 * png.pixels.size(), 255);
        // Alpha is already 255 from the fill; an index past the end of the palette becomes black.
        for (std::size_t i = 0; i < png.pixels.size(); ++i)
            for (std::size_t c = 0; c < 3; ++c)
                rgba[4 * i + c] = png.pixels[i] < png.palette.size() ? png.palette[png.pixels[i]][c] : 0;
        return pictureFromColours(rgba, colours, options.dither, out, notes, error);
    }
    std::copy(png.pixels.begin(), png.pixels.end(), out.pixels.begin());
    const std::uint8_t* stored = chunk ? chunk->data.data() + 1 + formats::kSciHeaderSize : nullptr;
    for (std::size_t i = 0; i < png.palette.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c) {
            std::uint8_t shown = png.palette[i][c];
            std::uint8_t value = dacTo6(shown);
            // The raw value returns if it still shows the PNG's colour: stored 70 shows 24, so an
            // unchanged 24 gives 70 and not 6. Edited to 28, the entry becomes 7.
            if (stored && dacTo8(stored[3 * i + c]) == shown) value = stored[3 * i + c];
            out.palette[3 * i + c] = value;
        }
    return true;
}

}  // namespace convert
