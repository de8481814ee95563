// SPDX-License-Identifier: MIT
// Writes the seed corpus of the fuzz targets that need no music engine: one folder per target
// under the folder given, each holding a few well-formed and cut-off files of its kind.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "sample_files.h"
#include "picture_png.h"
#include "sci_format.h"
#include "sprite_png.h"

namespace {

// Builds well-formed sample files, cuts or extends some of them, and stores each under the folder
// of the target that should start from it. main sets the shared root before the first seed call,
// since seed builds its paths from it. PNG seeds are made by converting a parsed sample or by
// drawing a plain RGBA image. A file that cannot be written or encoded ends the program with
// status 1.
std::string root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::string dir = root + "/" + target;
    // The result is ignored because the folder usually exists after the first seed for a target;
    // if it is really missing, the fopen below fails and reports it.
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// Asking for more bytes than there are gives the whole of `b`, because the count is limited to its
// size.
Bytes prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + long(std::min(n, b.size()))); }

Bytes png(const convert::PngImage& image) {
    Bytes out;
    std::string error;
    if (!convert::writePng(image, out, &error)) {
        std::fprintf(stderr, "seed PNG: %s\n", error.c_str());
        std::exit(1);
    }
    return out;
}

// An RGBA image of `width` x `height` in a few flat colours, with a transparent corner.
convert::PngImage rgbaImage(std::uint32_t width, std::uint32_t height) {
    convert::PngImage image;
    image.width = width;
    image.height = height;
    image.paletted = false;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Tiles of 8 x 8 pixels cycle through 0, 60, 120 and 180. At x = 20, y = 9 the sum is
            // 2 + 1 = 3, giving shade 180 and a green value of 75.
            std::uint8_t shade = std::uint8_t((x / 8 + y / 8) % 4 * 60);
            bool clear = x < 2 && y < 2;
            image.pixels.insert(image.pixels.end(),
                                {shade, std::uint8_t(255 - shade), 40, std::uint8_t(clear ? 0 : 255)});
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
        return 2;
    }
    root = argv[1];
    mkdir(root.c_str(), 0755);

    const Bytes picture = samplePicture(3);
    Bytes longer = samplePicture(5);
    // Bytes after the end of the picture, to start the readers off on files longer than they need.
    longer.insert(longer.end(), 100, 0xAB);
    for (const char* target : {"picture", "sci_format"}) {
        seed(target, "whole.sci", picture);
        seed(target, "longer.sci", longer);
        seed(target, "cut.sci", prefix(picture, 500));
    }
    seed("font", "font.sci", sampleFontPicture());
    seed("font", "cut.sci", prefix(sampleFontPicture(), 2000));

    const Bytes sprites[] = {sampleSprite(2, 1, 2), sampleSprite(16, 16, 8), sampleSprite(40, 30, 20),
                             sampleSprite(255, 2, 3), sampleSprite(0, 0, 0)};
    for (std::size_t i = 0; i < std::size(sprites); ++i)
        for (const char* target : {"sprite", "spr_format"})
            seed(target, "sprite" + std::to_string(i) + ".spr", sprites[i]);
    // Only the sprite target gets this one; it is the first 20 bytes of the 16, 16, 8 sample.
    seed("sprite", "cut.spr", prefix(sprites[1], 20));

    formats::SciImage sci;
    // The result is not checked, as the input is the sample picture made above.
    formats::parseSci(picture, sci, nullptr);
    seed("png_picture", "picture.png", png(convert::sciToPng(sci)));
    seed("png_picture", "truecolour.png", png(rgbaImage(320, 200)));
    formats::SprImage spr;
    formats::parseSpr(sprites[1], spr, nullptr);
    seed("png_sprite", "sprite.png", png(convert::sprToPng(spr, 140)));
    seed("png_sprite", "truecolour.png", png(rgbaImage(24, 17)));

    // 0 to 6 are the devices the setup target accepts; 7 and 65535 lie just past the range and at
    // the top of the 16-bit word.
    for (std::uint16_t device : {0, 1, 2, 3, 4, 5, 6, 7, 65535})
        seed("sound_config", "device" + std::to_string(device) + ".cfg", sampleSoundConfig(device));
    // Four bytes stop well short of the ten that the setup target counts as a full file.
    seed("sound_config", "cut.cfg", prefix(sampleSoundConfig(5), 4));
    seed("setup_config", "sb16.cfg", sampleSoundConfig(5));
    seed("setup_config", "device9.cfg", sampleSoundConfig(9, 0x330, 7, 5));
    // Names join the length and the first character: "sb16" becomes answer-4s and "220h"
    // answer-42. A new answer that shares both with an old one would overwrite its file. The bytes
    // are stored without the closing zero.
    for (const char* answer : {"sb16", "220h", "0x3F0", "15", "7", "GUS", "none"})
        seed("setup_config", std::string("answer-") + std::to_string(std::string(answer).size()) + answer[0],
             Bytes(answer, answer + std::string(answer).size()));
    return 0;
}
