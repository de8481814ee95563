// SPDX-License-Identifier: MIT
// makePictures: draws every full-screen picture of the demo in its ramps and writes it.
#include <functional>

#include "art_ramps.h"
#include "makers.h"
#include "pictures.h"

namespace assets {

namespace {

struct PictureJob {
    const char* file;
    std::function<void(Canvas&)> draw;
    std::vector<Ramp> ramps;   // its own, after the common ones
    std::vector<int> entries;  // palette entries the picture's pixels may use, filled in order
};

std::vector<PictureJob> pictureJobs() {
    std::vector<int> all = entryRange(0, 255);
    // The camp scene writes its dancer's two colour lists over entries 5..24.
    std::vector<int> camp = entryRange(0, 4);
    for (int e : entryRange(25, 255)) camp.push_back(e);
    std::vector<PictureJob> jobs = {
        {"inrbild.sci", drawClosingCard, closingCardRamps(), all},
        {"a.sci", drawInterlude, interludeRamps(), all},
        {"sma.sci", drawSmallWord, smallWordRamps(), all},
        {"indianer.sci", drawDancersTitle, dancersTitleRamps(), all},
        {"indiabak.sci", drawCampAtNight, campAtNightRamps(), camp},
        {"nalle.sci", drawTeddyBear, teddyBearRamps(), all},
    };
    const char* numbers[] = {"EN.sci", "tva.sci", "tre.sci",  "fyra.sci", "fem.sci",
                             "6.sci",  "sju.sci", "atta.sci", "nio.sci",  "tio.sci"};
    for (int n = 1; n <= 10; ++n)
        jobs.push_back({numbers[n - 1], [n](Canvas& c) { drawNumberPicture(c, n); }, numberPictureRamps(n), all});
    return jobs;
}

}  // namespace

bool makePictures(const std::string& outDir, std::string& error) {
    for (PictureJob& job : pictureJobs()) {
        Canvas canvas(320, 200);
        // Hard edges, as drawn pixel by pixel: no blended edge shades.
        cairo_set_antialias(canvas.cr, CAIRO_ANTIALIAS_NONE);
        job.draw(canvas);
        std::vector<Ramp> ramps = commonRamps();
        ramps.insert(ramps.end(), job.ramps.begin(), job.ramps.end());
        formats::SciImage image;
        if (!drawInRamps(canvas, ramps, job.entries, image, error)) {
            error = std::string(job.file) + ": " + error;
            return false;
        }
        if (!formats::writeFileAtomically(outDir + "/" + job.file, formats::serializeSci(image), &error)) return false;
    }
    return true;
}

}  // namespace assets
