// SPDX-License-Identifier: MIT
// makePictures: draws, quantises and writes every full-screen picture of the demo.
#include <functional>

#include "art_quantise.h"
#include "makers.h"
#include "pictures.h"

namespace assets {

namespace {

struct PictureJob {
    const char* file;
    std::function<void(Canvas&)> draw;
    std::vector<int> entries;  // palette entries the picture's pixels may use
    int colours;               // how many of the entries it may use: most of them, for the ramps
};

// Up to 224 colours of the 256 entries (the camp has 236 free): each picture shows at least 128.
constexpr int kColours = 224;

std::vector<PictureJob> pictureJobs() {
    std::vector<int> all = entryRange(0, 255);
    // The camp scene writes its dancer's two colour lists over entries 5..24.
    std::vector<int> camp = entryRange(0, 4);
    for (int e : entryRange(25, 255)) camp.push_back(e);
    return {
        {"inrbild.sci", drawClosingCard, all, kColours},
        {"EN.sci", [](Canvas& c) { drawNumberPicture(c, 1); }, all, kColours},
        {"tva.sci", [](Canvas& c) { drawNumberPicture(c, 2); }, all, kColours},
        {"tre.sci", [](Canvas& c) { drawNumberPicture(c, 3); }, all, kColours},
        {"fyra.sci", [](Canvas& c) { drawNumberPicture(c, 4); }, all, kColours},
        {"fem.sci", [](Canvas& c) { drawNumberPicture(c, 5); }, all, kColours},
        {"6.sci", [](Canvas& c) { drawNumberPicture(c, 6); }, all, kColours},
        {"sju.sci", [](Canvas& c) { drawNumberPicture(c, 7); }, all, kColours},
        {"atta.sci", [](Canvas& c) { drawNumberPicture(c, 8); }, all, kColours},
        {"nio.sci", [](Canvas& c) { drawNumberPicture(c, 9); }, all, kColours},
        {"tio.sci", [](Canvas& c) { drawNumberPicture(c, 10); }, all, kColours},
        {"a.sci", drawInterlude, all, kColours},
        {"sma.sci", drawSmallWord, all, kColours},
        {"indianer.sci", drawDancersTitle, all, kColours},
        {"indiabak.sci", drawCampAtNight, camp, kColours},
        {"nalle.sci", drawTeddyBear, all, kColours},
    };
}

}  // namespace

bool makePictures(const std::string& outDir, std::string& error) {
    for (const PictureJob& job : pictureJobs()) {
        Canvas canvas(320, 200);
        // Hard edges, as drawn pixel by pixel: no blended edge shades.
        cairo_set_antialias(canvas.cr, CAIRO_ANTIALIAS_NONE);
        job.draw(canvas);
        formats::SciImage image;
        if (!quantisePicture(canvas, job.entries, job.colours, image, error)) {
            error = std::string(job.file) + ": " + error;
            return false;
        }
        if (!formats::writeFileAtomically(outDir + "/" + job.file, formats::serializeSci(image), &error)) return false;
    }
    return true;
}

}  // namespace assets
