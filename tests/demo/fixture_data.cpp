// SPDX-License-Identifier: MIT
// The fixture data set for whole runs with the scripted engine.
#include "fixture_data.h"

#include <unistd.h>

#include <cstdint>
#include <stdexcept>

#include "support/isolated_run.h"

// Builds a fresh data folder whose contents follow from each file's position in its name table. A
// picture's index sets both its palette and its pixels, a sprite's index its size and second
// colour. Tests recompute the same pixels and sizes to recognise what was drawn. Reordering either
// table therefore changes the bytes, and with them the checksums in the kept traces.
const std::vector<std::string> kPictureFiles = {
    "a.sci",   "EN.sci",   "tva.sci", "tre.sci", "indianer.sci", "fyra.sci",     "fem.sci",   "6.sci",
    "sju.sci", "atta.sci", "nio.sci", "tio.sci", "sma.sci",      "indiabak.sci", "nalle.sci", "inrbild.sci"};

namespace {

const char* const kSpriteFiles[9] = {"indi1.spr", "indi2.spr",   "d_indi1.spr", "cp1.spr",    "cp2.spr",
                                     "cp3.spr",   "d_indi2.spr", "d_indi3.spr", "d_indi4.spr"};

int pictureNumber(const std::string& name) {
    for (std::size_t i = 0; i < kPictureFiles.size(); ++i)
        if (kPictureFiles[i] == name) return int(i);
    throw std::runtime_error("no fixture picture " + name);
}

}  // namespace

std::vector<unsigned char> fixturePixels(const std::string& name) {
    int k = pictureNumber(name);
    std::vector<unsigned char> pixels(64000);
    // Sixteen pictures reach at most 15 * 16 + 6 = 246, so no two share a pixel value; a 17th
    // would wrap to 0 and repeat the first.
    for (int i = 0; i < 64000; ++i) pixels[i] = std::uint8_t(k * 16 + (i % 7));
    return pixels;
}

std::pair<int, int> fixtureSpriteSize(int index) {
    if (index < 2) return {6 + index, 5};
    // Index 2 gives 6x5, as index 0 does; 5 and 6 give 9x4 and 10x5.
    return {4 + index, 3 + index % 4};
}

std::string makeFixtureDir(const std::vector<std::string>& without) {
    std::string dir = makeDataDir("/nonexistent");
    auto skipped = [&](const std::string& name) {
        for (const std::string& w : without)
            if (w == name) return true;
        return false;
    };
    for (const std::string& name : kPictureFiles) {
        if (skipped(name)) continue;
        std::vector<std::uint8_t> file(10, 0);
        int k = pictureNumber(name);
        // The modulo keeps each component within the VGA palette's 0..63.
        for (int i = 0; i < 768; ++i) file.push_back(std::uint8_t((k + i) % 64));
        std::vector<unsigned char> pixels = fixturePixels(name);
        file.insert(file.end(), pixels.begin(), pixels.end());
        writeBytes(dir + "/" + name, file);
    }
    for (int s = 0; s < 9; ++s) {
        if (skipped(kSpriteFiles[s])) continue;
        // 3 colours; value 1 (transparent) in the corners.
        const auto [w, h] = fixtureSpriteSize(s);
        std::vector<std::uint8_t> file = {
            std::uint8_t(w), std::uint8_t(h), 3, 63, 0, 0, std::uint8_t(s * 7), 63, 0, 0, 0, 63};
        for (int i = 0; i < w * h; ++i) {
            const bool corner = (i % w == 0 || i % w == w - 1) && (i / w == 0 || i / w == h - 1);
            // Values count from 1, so 1..3 select the three colours above.
            file.push_back(corner ? 1 : std::uint8_t(2 + i % 2));
        }
        writeBytes(dir + "/" + kSpriteFiles[s], file);
    }
    // Bytes 0x20, 0x02 are 0x0220 low byte first, the 544 in the whole run's openDriver line.
    if (!skipped("MSE.CFG")) writeBytes(dir + "/MSE.CFG", {5, 0, 0x20, 0x02, 5, 0, 1, 0, 0, 0});
    if (!skipped("vup-indi.gdm")) writeBytes(dir + "/vup-indi.gdm", {'G', 'D', 'M', 0xFE});
    return dir;
}
