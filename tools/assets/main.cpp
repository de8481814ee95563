// SPDX-License-Identifier: MIT
// snorkelvisan-assets OUTDIR: makes the whole data set of the demo from source.
#include <cstdio>
#include <string>

#include "makers.h"
#include "platform/common/command_line.h"

namespace {

// Reads one output folder from the command line and runs the makers of kMakers on it in table
// order. Each maker reports failure by returning false with a reason in its error string, and the
// first failure ends the run with status 1. A new part of the data set needs only a row in the
// table, whose text completes the message "making the ... failed".
struct Maker {
    const char* what;
    bool (*make)(const std::string&, std::string&);
};

// Every part of the data set, in the order they are made.
const Maker kMakers[] = {
    {"pictures", assets::makePictures}, {"sprites", assets::makeSprites},
    {"font", assets::makeFont},         {"sound driver files", assets::makeSoundFiles},
    {"song", assets::makeSong},
};

constexpr const char* kProgram = "snorkelvisan-assets";

const char kHelp[] =
    "Usage: snorkelvisan-assets [--] OUTDIR\n"
    "Makes the whole data set of the Snorkelvisan demo from source in OUTDIR (which must exist):\n"
    "the pictures (.sci), the sprites (.spr), the font atlas font.sci, the song vup-indi.gdm, the\n"
    "sound driver files (.MSE) and a default MSE.CFG (Sound Blaster 16, port 220h, IRQ 5, DMA 1).\n"
    "The same source always gives the same bytes. Files already there are replaced.\n"
    "\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "  --           ends the options (for an OUTDIR that begins with '-')\n"
    "\n"
    "Exit status: 0 made, 1 a part could not be made (the reason on standard error), 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
    cli::startProgram(kProgram);
    std::string outDir;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Arguments are handled from left to right, so a wrong option before --help is reported
        // and one after it is not looked at.
        if (!optionsEnded && arg == "--help") return cli::printHelp(kProgram, kHelp);
        if (!optionsEnded && arg == "--version") return cli::printVersion(kProgram, cli::ProgramLicence::gplAsBuilt);
        if (!optionsEnded && arg == "--") {
            // From here on each argument is a folder name, even a second "--".
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to be an option and is taken as the folder.
            return cli::usageError(kProgram, "unknown option '" + arg + "'");
        } else if (!outDir.empty()) {
            return cli::usageError(kProgram, "one output folder only, not also '" + arg + "'");
        } else if (arg.empty()) {
            return cli::usageError(kProgram, "the output folder's name is empty");
        } else {
            outDir = arg;
        }
    }
    if (outDir.empty()) return cli::usageError(kProgram, "no output folder given (OUTDIR)");
    // What earlier makers wrote stays in place when a later one fails.
    for (const Maker& m : kMakers) {
        std::string error;
        if (!m.make(outDir, error)) {
            std::fprintf(stderr, "%s: making the %s failed: %s\n", kProgram, m.what, error.c_str());
            return 1;
        }
    }
    return 0;
}
