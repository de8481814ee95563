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
