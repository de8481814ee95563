// SPDX-License-Identifier: MIT
// A .spr sprite as a paletted PNG and back, for a given palette base.
#include "sprite_png.h"

#include "dac_colour.h"

#include <algorithm>
#include <unordered_map>

namespace convert {

namespace {

// First byte of the private chunk. pngToSpr refuses any other value, so a changed layout needs a
// new number.
constexpr std::uint8_t kChunkFormat = 1;
constexpr std::size_t kChunkFixedSize = 5;  // format, base, width, height, count
constexpr int kMostOpaqueColours = 254;     // file values 2..255

// List entry i belongs to file value i + 1, so value 1 lands on the base itself. The cast wraps
// modulo 256: at base 200, value 57 gives index 0 and value 0 gives index 199. valueOfIndex is the
// exact inverse.
std::uint8_t indexOfValue(std::uint8_t value, std::uint8_t base) { return std::uint8_t(base + value - 1); }
std::uint8_t valueOfIndex(std::uint8_t index, std::uint8_t base) { return std::uint8_t(index - base + 1); }

const PngChunk* findChunk(const PngImage& png) {
    for (const PngChunk& chunk : png.chunks)
        if (chunk.name == kSprChunkName) return &chunk;
    return nullptr;
}

// Names a pixel by column and row for messages: with width 100, pixel 250 is (50, 2).
std::string pixelName(const PngImage& png, std::size_t i) {
    return "pixel (" + std::to_string(i % png.width) + ", " + std::to_string(i / png.width) + ")";
}

// Paletted PNG, file values straight from the indices; colours from palette entries base..
void spriteFromIndices(const PngImage& png, std::uint8_t base, std::size_t count, const std::uint8_t* stored,
                       formats::SprImage& out) {
    // Every index maps to some file value because the subtraction wraps, so no pixel can fail
    // here. The list gets exactly count entries, and those beyond the PNG's palette keep their
    // zeros.
    out.pixels.resize(png.pixels.size());
    for (std::size_t i = 0; i < png.pixels.size(); ++i) out.pixels[i] = valueOfIndex(png.pixels[i], base);
    out.colours.assign(3 * count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // The list wraps around the palette's end as the pixels do: base 250 and i = 10 give entry
        // 4.
        std::size_t entry = (base + i) % 256;
        if (entry >= png.palette.size()) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            std::uint8_t shown = png.palette[entry][c];
            std::uint8_t value = dacTo6(shown);
            // Different stored bytes may show as the same 8-bit value, so the stored one is kept
            // as long as its shown form is unchanged. stored is null when there is no chunk to
            // compare with; otherwise it must hold 3 * count bytes.
            if (stored && dacTo8(stored[3 * i + c]) == shown) value = stored[3 * i + c];
            out.colours[3 * i + c] = value;
        }
    }
}

// Any image as straight RGBA, four bytes a pixel.
std::vector<std::uint8_t> rgbaOf(const PngImage& png) {
    if (!png.paletted) return png.pixels;
    std::vector<std::uint8_t> rgba(4 * png.pixels.size(), 0);
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        std::uint8_t index = png.pixels[i];
        // An index past the palette stays black; its alpha still comes from paletteAlpha.
        if (index < png.palette.size()) std::copy_n(png.palette[index].begin(), 3, rgba.begin() + 4 * i);
        rgba[4 * i + 3] = paletteAlpha(png, index);
    }
    return rgba;
}

// The opaque pixels reduced by the quantiser to `colours` list entries from 1 on.
bool spriteQuantised(const PngImage& png, const std::vector<std::uint8_t>& rgba, int colours, Dither dither,
                     formats::SprImage& out, std::vector<std::string>& notes, std::string* error) {
    // Relies on spriteFromColours having sized out.pixels and set the first list entry. That
    // function may have stored some pixels and colours already; all of them are replaced here.
    std::size_t count = std::size_t(png.width) * png.height;
    std::vector<bool> opaque(count);
    for (std::size_t i = 0; i < count; ++i) opaque[i] = rgba[4 * i + 3] == 255;
    QuantisedImage q;
    if (!quantiseImage(rgba, png.width, png.height, opaque, colours, dither, q, error)) return false;
    out.colours.resize(3);  // the transparent colour stays
    for (const auto& c : q.colours) out.colours.insert(out.colours.end(), c.begin(), c.end());
    // Quantised colour 0 is list entry 1 and so file value 2. With 254 colours the last index,
    // 253, becomes 255, the largest byte value.
    for (std::size_t i = 0; i < count; ++i) out.pixels[i] = opaque[i] ? std::uint8_t(q.indices[i] + 2) : 1;
    notes.push_back("the image has more than " + std::to_string(colours) + " opaque colours; reduced to " +
                    std::to_string(q.colours.size()));
    return true;
}

// List entry 0 the transparent colour (the first transparent pixel's, else black), then the
// opaque colours, first colour first, when they fit in `colours`, else quantised.
bool spriteFromColours(const PngImage& png, int colours, Dither dither, formats::SprImage& out,
                       std::vector<std::string>& notes, std::string* error) {
    std::size_t count = std::size_t(png.width) * png.height;
    std::vector<std::uint8_t> rgba = rgbaOf(png);
    out.colours.assign(3, 0);
    bool transparentSeen = false;
    // This pass checks every pixel before any list entry is added, so the second pass and
    // spriteQuantised meet only alpha 0 and 255.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t alpha = rgba[4 * i + 3];
        if (alpha != 0 && alpha != 255) {
            if (error)
                *error = pixelName(png, i) +
                         " is semi-transparent; a sprite pixel is either opaque or "
                         "transparent";
            return false;
        }
        // Only the first transparent pixel decides the colour; later ones may differ and still
        // become file value 1.
        if (alpha == 0 && !transparentSeen)
            for (int c = 0; c < 3; ++c) out.colours[c] = dacTo6(rgba[4 * i + c]);
        transparentSeen = transparentSeen || alpha == 0;
    }
    std::unordered_map<std::uint32_t, std::uint8_t> valueOf;
    out.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        if (p[3] == 0) {
            out.pixels[i] = 1;
            continue;
        }
        std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        auto found = valueOf.find(rgb);
        if (found == valueOf.end()) {
            // Tested only when a new colour turns up, so an image with exactly the permitted
            // number is kept unquantised. Colours are told apart by their full 8-bit components,
            // before dacTo6.
            if (valueOf.size() == std::size_t(colours))
                return spriteQuantised(png, rgba, colours, dither, out, notes, error);
            // The size is taken before the insertion: the first colour gets value 2, and the 254th
            // gets 253 + 2 = 255. The colour pushed next therefore always lands at list entry
            // value - 1.
            found = valueOf.emplace(rgb, std::uint8_t(valueOf.size() + 2)).first;
            for (int c = 0; c < 3; ++c) out.colours.push_back(dacTo6(p[c]));
        }
        out.pixels[i] = found->second;
    }
    return true;
}

}  // namespace

PngImage sprToPng(const formats::SprImage& sprite, std::uint8_t base) {
    PngImage png;
    // A PNG cannot have a side of 0. The real sizes go into the chunk, from which pngToSpr
    // restores them.
    png.width = std::max<std::uint32_t>(sprite.width, 1);
    png.height = std::max<std::uint32_t>(sprite.height, 1);
    png.paletted = true;
    png.pixels.assign(std::size_t(png.width) * png.height, base);
    if (sprite.width != 0 && sprite.height != 0)
        for (std::size_t i = 0; i < png.pixels.size() && i < sprite.pixels.size(); ++i)
            png.pixels[i] = indexOfValue(sprite.pixels[i], base);
    png.palette.assign(256, {0, 0, 0});
    std::size_t count = sprite.colours.size() / 3;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 3; ++c) png.palette[(base + i) % 256][c] = dacTo8(sprite.colours[3 * i + c]);
    // Stops at the base, since entries past the end of tRNS are opaque: base 200 needs 201 values,
    // all 255 but the last.
    png.alpha.assign(std::size_t(base) + 1, 255);
    png.alpha[base] = 0;
    PngChunk chunk;
    chunk.name = kSprChunkName;
    // count has to fit in this one byte, so the sprite may hold at most 255 colours.
    chunk.data = {kChunkFormat, base, sprite.width, sprite.height, std::uint8_t(count)};
    chunk.data.insert(chunk.data.end(), sprite.colours.begin(), sprite.colours.begin() + 3 * count);
    chunk.data.insert(chunk.data.end(), sprite.trailing.begin(), sprite.trailing.end());
    png.chunks.push_back(std::move(chunk));
    return png;
}

// Tries three ways in order: a matching chunk restores the sprite exactly, a paletted image that
// fits keeps its indices, and the rest has its colour list rebuilt by spriteFromColours. After the
// size test out is reset, so a later failure does not preserve its old contents.
bool pngToSpr(const PngImage& png, std::uint8_t base, formats::SprImage& out, std::vector<std::string>& notes,
              std::string* error, const QuantiseOptions& options) {
    int colours = options.colours > 0 ? options.colours : kMostOpaqueColours;
    if (png.width > 255 || png.height > 255) {
        if (error)
            *error = "a sprite is at most 255 x 255 pixels, this image is " + std::to_string(png.width) + " x " +
                     std::to_string(png.height);
        return false;
    }
    out = formats::SprImage{};
    out.width = std::uint8_t(png.width);
    out.height = std::uint8_t(png.height);
    const PngChunk* chunk = findChunk(png);
    if (chunk) {
        const auto& data = chunk->data;
        // The length test comes first, so bytes 0 and 4 are read only if present. A chunk with 10
        // colours needs at least 5 + 30 = 35 bytes; whatever follows is the sprite's trailing
        // data.
        if (data.size() < kChunkFixedSize || data[0] != kChunkFormat || data.size() < kChunkFixedSize + 3 * data[4]) {
            if (error)
                *error = "the image's " + kSprChunkName +
                         " chunk is damaged or of a newer format; "
                         "save the image without it to convert only what it shows";
            return false;
        }
        std::uint8_t width = data[2], height = data[3];
        bool sameSize =
            png.width == std::max<std::uint32_t>(width, 1) && png.height == std::max<std::uint32_t>(height, 1);
        // This is tested before the base, so an image that was resized or is no longer paletted is
        // converted by what it shows even if its chunk names another base.
        if (!png.paletted || !sameSize) {
            notes.push_back(
                "the image was changed since it was made (no longer paletted, or resized); "
                "its colour list is built from what it shows");
            chunk = nullptr;
        } else if (data[1] != base) {
            if (error)
                *error = "the image was made for palette base " + std::to_string(data[1]) + ", not " +
                         std::to_string(base) +
                         "; its palette indices only mean the sprite's colours "
                         "at that base";
            return false;
        } else {
            out.width = width;
            out.height = height;
            spriteFromIndices(png, base, data[4], data.data() + kChunkFixedSize, out);
            // Drops the filler pixels of an empty sprite: 0 x 5 was drawn as 1 x 5, and its five
            // pixels shrink back to none.
            out.pixels.resize(std::size_t(width) * height);
            out.trailing.assign(data.begin() + kChunkFixedSize + 3 * data[4], data.end());
            return true;
        }
    }
    if (png.paletted) {
        bool otherTransparent = false;
        std::uint8_t highest = 0;
        for (std::size_t i = 0; i < png.pixels.size(); ++i) {
            std::uint8_t index = png.pixels[i];
            std::uint8_t alpha = paletteAlpha(png, index);
            if (alpha != 0 && alpha != 255) {
                if (error)
                    *error = pixelName(png, i) +
                             " is semi-transparent; a sprite pixel is either opaque or "
                             "transparent";
                return false;
            }
            if (alpha == 0 && index != base) otherTransparent = true;
            highest = std::max(highest, valueOfIndex(index, base));
        }
        // The limit is one above colours because value 1 is the transparent entry: with 16 colours
        // the values may reach 17. At base 16 a highest index of 20 gives value 5, so five list
        // entries are stored.
        if (!otherTransparent && highest <= colours + 1) {
            spriteFromIndices(png, base, highest, nullptr, out);
            return true;
        }
        if (otherTransparent)
            notes.push_back("the image's transparent colour is not palette index " + std::to_string(base) +
                            "; its colour list is built from what it shows");
    }
    return spriteFromColours(png, colours, options.dither, out, notes, error);
}

}  // namespace convert
