// SPDX-License-Identifier: MIT
// snv_make_icon SPRITE SIZE OUT.png: the desktop icon, made at build time from one of the demo's
// own sprites (the dancing figure), scaled by a whole number to fit SIZE x SIZE and centred on a
// transparent square, so every pixel of the sprite stays a crisp block.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_codec.h"
#include "spr_format.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "snv_make_icon: %s\n", message.c_str());
    return 1;
}

// A 6-bit DAC value as the window shows it.
std::uint8_t eightBit(std::uint8_t v) {
    v &= 63;
    return std::uint8_t(v * 4 + v / 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: snv_make_icon SPRITE.spr SIZE OUT.png");
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    formats::SprImage sprite;
    std::string error;
    if (!in.good() && !in.eof()) return fail(std::string("cannot read ") + argv[1]);
    if (!formats::parseSpr(bytes, sprite, &error)) return fail(std::string(argv[1]) + ": " + error);
    int size = std::atoi(argv[2]);
    int longest = std::max(sprite.width, sprite.height);
    if (size < 16 || size > 1024 || longest == 0 || longest > size) return fail("the sprite does not fit that size");

    int scale = size / longest;
    int left = (size - sprite.width * scale) / 2;
    int top = (size - sprite.height * scale) / 2;
    convert::PngImage icon;
    icon.width = std::uint32_t(size);
    icon.height = std::uint32_t(size);
    icon.paletted = false;
    icon.pixels.assign(std::size_t(size) * size * 4, 0);
    std::size_t colourCount = sprite.colours.size() / 3;
    for (int y = 0; y < sprite.height * scale; ++y) {
        for (int x = 0; x < sprite.width * scale; ++x) {
            std::uint8_t value = sprite.pixels[std::size_t(y / scale) * sprite.width + std::size_t(x / scale)];
            // Value 1 is the sprite's transparent colour; a value past the colour list has no colour.
            if (value <= 1 || std::size_t(value - 1) >= colourCount) continue;
            const std::uint8_t* c = &sprite.colours[std::size_t(value - 1) * 3];
            std::uint8_t* p = &icon.pixels[(std::size_t(top + y) * size + std::size_t(left + x)) * 4];
            p[0] = eightBit(c[0]);
            p[1] = eightBit(c[1]);
            p[2] = eightBit(c[2]);
            p[3] = 255;
        }
    }
    std::vector<std::uint8_t> png;
    if (!convert::writePng(icon, png, &error)) return fail(error);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
