// snorkelvisan-assets OUTDIR: makes the whole data set of the demo from source.
#include <cstdio>
#include <string>

#include "makers.h"
#include "platform/common/command_line.h"

namespace {

struct Maker {
    const char* what;
    bool (*make)(const std::string&, std::string&);
};

// Every part of the data set, in the order they are made.
const Maker kMakers[] = {
    {"pictures", assets::makePictures},
    {"sprites", assets::makeSprites},
    {"font", assets::makeFont},
    {"sound driver files", assets::makeSoundFiles},
    {"song", assets::makeSong},
};

}  // namespace

int main(int argc, char** argv) {
    cli::startProgram("snorkelvisan-assets");
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    std::string outDir = argv[1];
    for (const Maker& m : kMakers) {
        std::string error;
        if (!m.make(outDir, error)) {
            std::fprintf(stderr, "snorkelvisan-assets: making the %s failed: %s\n", m.what, error.c_str());
            return 1;
        }
    }
    return 0;
}
