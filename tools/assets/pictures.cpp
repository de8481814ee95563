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
    float dithering;
};

std::vector<PictureJob> pictureJobs() {
    std::vector<int> all = entryRange(0, 255);
    // The camp scene writes its dancer's two colour lists over entries 5..24.
    std::vector<int> camp = entryRange(0, 4);
    for (int e : entryRange(25, 255)) camp.push_back(e);
    return {
        {"inrbild.sci", drawClosingCard, all, 0.8f},
        {"EN.sci", [](Canvas& c) { drawNumberPicture(c, 1); }, all, 0.8f},
        {"tva.sci", [](Canvas& c) { drawNumberPicture(c, 2); }, all, 0.8f},
        {"tre.sci", [](Canvas& c) { drawNumberPicture(c, 3); }, all, 0.8f},
        {"fyra.sci", [](Canvas& c) { drawNumberPicture(c, 4); }, all, 0.8f},
        {"fem.sci", [](Canvas& c) { drawNumberPicture(c, 5); }, all, 0.8f},
        {"6.sci", [](Canvas& c) { drawNumberPicture(c, 6); }, all, 0.8f},
        {"sju.sci", [](Canvas& c) { drawNumberPicture(c, 7); }, all, 0.8f},
        {"atta.sci", [](Canvas& c) { drawNumberPicture(c, 8); }, all, 0.8f},
        {"nio.sci", [](Canvas& c) { drawNumberPicture(c, 9); }, all, 0.8f},
        {"tio.sci", [](Canvas& c) { drawNumberPicture(c, 10); }, all, 0.8f},
        {"a.sci", drawInterlude, all, 0.8f},
        {"sma.sci", drawSmallWord, all, 0.8f},
        {"indianer.sci", drawDancersTitle, all, 0.8f},
        {"indiabak.sci", drawCampAtNight, camp, 0.8f},
        {"nalle.sci", drawTeddyBear, all, 0.8f},
    };
}

}  // namespace

bool makePictures(const std::string& outDir, std::string& error) {
    for (const PictureJob& job : pictureJobs()) {
        Canvas canvas(320, 200);
        job.draw(canvas);
        formats::SciImage image;
        if (!quantisePicture(canvas, job.entries, job.dithering, image, error)) {
            error = std::string(job.file) + ": " + error;
            return false;
        }
        if (!formats::writeFileAtomically(outDir + "/" + job.file, formats::serializeSci(image), &error))
            return false;
    }
    return true;
}

}  // namespace assets
