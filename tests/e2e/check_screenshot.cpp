// SPDX-License-Identifier: MIT
// check_screenshot: checks a screenshot of the demo's window (binary PPM) against what it must
// show, the 4:3 picture of a .sci file through its palette, or lines of text on the text screen.
//
//   check_screenshot picture SHOT.ppm PICTURE.sci
//   check_screenshot text SHOT.ppm EXPECTED.txt   (UTF-8, one line per text row from the top)
//   check_screenshot scaled SHOT.ppm PICTURE.sci aspect|integer|square
//                                                   (every picture pixel given the same share of
//                                                   the window: see checkScaled)
//   check_screenshot saved SHOT.png PICTURE.sci     (the screenshot key's file: 1600x1200, each
//                                                   picture pixel a 5x6 block of its colour)
//
// Exit status 0 when the screenshot matches, 1 when not (with what differs), 2 on bad input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_codec.h"
#include "sci_format.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

struct Rect {
    int x, y, width, height;
};

bool readPpm(const std::string& path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return false;
    in.get();
    image.rgb.resize(std::size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return bool(in);
}

bool near(const unsigned char* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

bool dark(const unsigned char* p) { return p[0] < 24 && p[1] < 24 && p[2] < 24; }

// The text mode's light grey (170, 170, 170) or a mix of it with black.
bool greyish(const unsigned char* p) { return std::abs(p[0] - p[1]) <= 8 && std::abs(p[1] - p[2]) <= 8 && p[0] <= 182; }

// The largest centred 4:3 rectangle of the image: where a VGA picture must be shown.
Rect fourThree(const Image& image) {
    if (image.width * 3 >= image.height * 4) {
        int w = (image.height * 4 + 1) / 3;
        return Rect{(image.width - w) / 2, 0, w, image.height};
    }
    int h = (image.width * 3 + 2) / 4;
    return Rect{0, (image.height - h) / 2, image.width, h};
}

// The bounding box of what is not black, to find a picture whatever its placement.
Rect inkBox(const Image& image) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!dark(image.at(x, y))) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    if (x1 < 0) return Rect{0, 0, 0, 0};
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int dacTo8(int v) {
    v &= 63;
    return v * 4 + v / 16;
}

// Reads a .sci file; false with a message on the standard error.
bool loadSci(const std::string& path, formats::SciImage& sci) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (formats::readFile(path, bytes, &error) && formats::parseSci(bytes, sci, &error)) return true;
    std::fprintf(stderr, "check_screenshot: %s\n", error.c_str());
    return false;
}

int checkPicture(const Image& shot, const std::string& sciPath) {
    formats::SciImage sci;
    if (!loadSci(sciPath, sci)) return 2;
    Rect r = fourThree(shot);
    // The picture must fill the 4:3 rectangle: what is not black lies inside it, and it reaches
    // (near) its edges unless the picture's own border is black.
    Rect ink = inkBox(shot);
    if (ink.width == 0) {
        std::printf("the screenshot is black\n");
        return 1;
    }
    if (ink.x < r.x - 1 || ink.y < r.y - 1 || ink.x + ink.width > r.x + r.width + 1 ||
        ink.y + ink.height > r.y + r.height + 1) {
        std::printf("something is drawn outside the 4:3 rectangle %d,%d %dx%d: %d,%d %dx%d\n", r.x, r.y, r.width,
                    r.height, ink.x, ink.y, ink.width, ink.height);
        return 1;
    }
    // Sample the centre of every shown picture pixel on a grid and compare with the palette.
    int samples = 0, wrong = 0;
    for (int py = 0; py < 200; py += 3) {
        for (int px = 0; px < 320; px += 3) {
            int x = r.x + int((px + 0.5) * r.width / 320.0);
            int y = r.y + int((py + 0.5) * r.height / 200.0);
            const std::uint8_t* e = &sci.palette[3 * sci.pixels[py * 320 + px]];
            ++samples;
            if (!near(shot.at(x, y), dacTo8(e[0]), dacTo8(e[1]), dacTo8(e[2]), 6)) {
                if (wrong < 5) {
                    const unsigned char* p = shot.at(x, y);
                    std::printf("pixel %d,%d (at %d,%d): shown %d %d %d, expected %d %d %d\n", px, py, x, y, p[0], p[1],
                                p[2], dacTo8(e[0]), dacTo8(e[1]), dacTo8(e[2]));
                }
                ++wrong;
            }
        }
    }
    std::printf("picture in %d,%d %dx%d: %d of %d samples differ\n", r.x, r.y, r.width, r.height, wrong, samples);
    return wrong * 200 <= samples ? 0 : 1;  // half a per cent for scaling seams
}

// The largest centred rectangle of shape w:h in the image.
Rect largest(const Image& image, int w, int h) {
    if (std::int64_t(image.width) * h >= std::int64_t(image.height) * w) {
        int width = int((std::int64_t(image.height) * w * 2 + h) / (2 * h));
        return Rect{(image.width - width) / 2, 0, width, image.height};
    }
    int height = int((std::int64_t(image.width) * h * 2 + w) / (2 * w));
    return Rect{0, (image.height - height) / 2, image.width, height};
}

// The picture in the window as `choice` shows it, checked pixel by pixel against a reference
// made here independently: aspect (4:3) and square (8:5) fill the largest centred rectangle of
// their shape, and each window pixel is the mean of the picture over the area it covers (so every
// picture pixel has the same weight); integer shows each picture pixel as a block of whole
// numbers of window pixels, all of its exact colour, centred. Outside the picture all is black.
int checkScaled(const Image& shot, const std::string& sciPath, const std::string& choice) {
    formats::SciImage sci;
    if (!loadSci(sciPath, sci)) return 2;
    Rect r;
    if (choice == "aspect") r = largest(shot, 4, 3);
    else if (choice == "square") r = largest(shot, 8, 5);
    else if (choice == "integer") {
        r = inkBox(shot);
        if (r.width % 320 || r.height % 200 || r.width == 0 || std::abs(2 * r.x + r.width - shot.width) > 1 ||
            std::abs(2 * r.y + r.height - shot.height) > 1) {
            std::printf("integer: the picture is %dx%d at %d,%d in %dx%d: not whole multiples of 320x200, centred\n",
                        r.width, r.height, r.x, r.y, shot.width, shot.height);
            return 1;
        }
    } else {
        std::fprintf(stderr, "check_screenshot: unknown scaling %s\n", choice.c_str());
        return 2;
    }
    auto colour = [&](int px, int py, int c) { return double(dacTo8(sci.palette[3 * sci.pixels[py * 320 + px] + c])); };
    int wrong = 0, outside = 0;
    double worst = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.at(x, y);
            if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height) {
                outside += p[0] || p[1] || p[2];
                continue;
            }
            // The window pixel's footprint on the picture, in picture pixels.
            double x0 = double(x - r.x) * 320 / r.width, x1 = double(x + 1 - r.x) * 320 / r.width;
            double y0 = double(y - r.y) * 200 / r.height, y1 = double(y + 1 - r.y) * 200 / r.height;
            double sum[3] = {0, 0, 0};
            for (int py = int(y0); py < 200 && py < y1; ++py) {
                double h = std::min(y1, py + 1.0) - std::max(y0, double(py));
                for (int px = int(x0); px < 320 && px < x1; ++px) {
                    double a = h * (std::min(x1, px + 1.0) - std::max(x0, double(px)));
                    for (int c = 0; c < 3; ++c) sum[c] += a * colour(px, py, c);
                }
            }
            double area = (x1 - x0) * (y1 - y0);
            double off = 0;
            for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(sum[c] / area - p[c]));
            worst = std::max(worst, off);
            // Integer scaling is exact; a smooth fit rounds twice (once per axis).
            if (off > (choice == "integer" ? 0.01 : 3.0)) {
                if (wrong < 5)
                    std::printf("window pixel %d,%d: %d %d %d, expected %.1f %.1f %.1f\n", x, y, p[0], p[1], p[2],
                                sum[0] / area, sum[1] / area, sum[2] / area);
                ++wrong;
            }
        }
    std::printf("%s: picture in %d,%d %dx%d of %dx%d, %d pixels differ (worst by %.1f), %d lit outside\n",
                choice.c_str(), r.x, r.y, r.width, r.height, shot.width, shot.height, wrong, worst, outside);
    return wrong == 0 && outside == 0 ? 0 : 1;
}

// The screenshot key's file: exactly 1600x1200, and every pixel of it the colour of the picture
// pixel whose 5x6 block it lies in, through the picture's palette.
int checkSaved(const std::string& pngPath, const std::string& sciPath) {
    std::vector<std::uint8_t> bytes;
    formats::SciImage sci;
    convert::PngImage png;
    std::string error;
    if (!loadSci(sciPath, sci)) return 2;
    if (!formats::readFile(pngPath, bytes, &error) || !convert::readPng(bytes, 4096, 4096, {}, png, &error)) {
        std::fprintf(stderr, "check_screenshot: %s\n", error.c_str());
        return 2;
    }
    if (png.width != 1600 || png.height != 1200 || png.paletted) {
        std::printf("the screenshot is %ux%u%s, not 1600x1200 in true colour\n", png.width, png.height,
                    png.paletted ? " paletted" : "");
        return 1;
    }
    int wrong = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x) {
            const std::uint8_t* e = &sci.palette[3 * sci.pixels[(y / 6) * 320 + x / 5]];
            const std::uint8_t* p = &png.pixels[(std::size_t(y) * 1600 + x) * 4];
            if (p[0] == dacTo8(e[0]) && p[1] == dacTo8(e[1]) && p[2] == dacTo8(e[2]) && p[3] == 255) continue;
            if (wrong < 5)
                std::printf("pixel %d,%d (picture %d,%d): %d %d %d, expected %d %d %d\n", x, y, x / 5, y / 6, p[0],
                            p[1], p[2], dacTo8(e[0]), dacTo8(e[1]), dacTo8(e[2]));
            ++wrong;
        }
    std::printf("screenshot 1600x1200: %d pixels differ from the picture's 5x6 blocks\n", wrong);
    return wrong == 0 ? 0 : 1;
}

int checkText(const Image& shot, const std::string& textPath) {
    std::ifstream in(textPath, std::ios::binary);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    if (rows.size() > 25) {
        std::fprintf(stderr, "check_screenshot: %s has more than 25 rows\n", textPath.c_str());
        return 2;
    }
    Rect r = fourThree(shot);
    int wrongCells = 0, inkCells = 0, greyInk = 0, otherInk = 0;
    for (int row = 0; row < 25; ++row) {
        // Which columns hold a character: count UTF-8 lead bytes.
        std::vector<bool> expected(80, false);
        if (row < int(rows.size())) {
            int column = 0;
            for (unsigned char c : rows[row]) {
                if ((c & 0xC0) == 0x80) continue;
                if (column < 80) expected[column] = c != ' ';
                ++column;
            }
        }
        for (int column = 0; column < 80; ++column) {
            // The cell's glyph lines 0..12, one pixel inside its edges (the cursor lies below).
            int x0 = r.x + column * r.width / 80 + 1, x1 = r.x + (column + 1) * r.width / 80 - 1;
            int y0 = r.y + row * r.height / 25 + 1, y1 = r.y + (row * 16 + 13) * r.height / 400;
            bool inked = false;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* p = shot.at(x, y);
                    if (dark(p)) continue;
                    inked = true;
                    // The light grey, or where a smooth fit mixes it with the black paper, a darker grey.
                    if (greyish(p)) ++greyInk;
                    else ++otherInk;
                }
            inkCells += inked;
            if (inked != expected[column]) {
                if (wrongCells < 5)
                    std::printf("row %d column %d: %s\n", row, column,
                                inked ? "ink where a blank belongs" : "no ink where a character belongs");
                ++wrongCells;
            }
        }
    }
    std::printf("text in %d,%d %dx%d: %d cells with ink, %d cells wrong, %d grey and %d other ink pixels\n", r.x, r.y,
                r.width, r.height, inkCells, wrongCells, greyInk, otherInk);
    // The ink must be the text mode's light grey (blended with black at smoothly fitted edges).
    return wrongCells == 0 && inkCells > 0 && otherInk * 20 <= greyInk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "scaled") {
        Image shot;
        if (!readPpm(argv[2], shot)) {
            std::fprintf(stderr, "check_screenshot: %s is not a binary PPM with 8-bit samples\n", argv[2]);
            return 2;
        }
        return checkScaled(shot, argv[3], argv[4]);
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s picture SHOT.ppm PICTURE.sci | text SHOT.ppm EXPECTED.txt | saved SHOT.png PICTURE.sci"
                     " | scaled SHOT.ppm PICTURE.sci CHOICE\n",
                     argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "saved") return checkSaved(argv[2], argv[3]);
    Image shot;
    if (!readPpm(argv[2], shot)) {
        std::fprintf(stderr, "check_screenshot: %s is not a binary PPM with 8-bit samples\n", argv[2]);
        return 2;
    }
    if (mode == "picture") return checkPicture(shot, argv[3]);
    if (mode == "text") return checkText(shot, argv[3]);
    std::fprintf(stderr, "check_screenshot: unknown check %s\n", argv[1]);
    return 2;
}
