// SPDX-License-Identifier: MIT
// Fuzz target: a "MSE.CFG" of any content read by startSound, with the six driver files and a
// small song beside it, on the real engine; the run then polls the song and stops the sound.
#include <cstdint>

#include "display/display.h"
#include "sample_files.h"
#include "fuzz_file_target.h"
#include "fuzz_support.h"
#include "music/sound.h"
#include "platform/engine.h"
#include "platform/openmpt/driver_file.h"
#include "platform/services.h"

namespace {

int startPollStop() {
    setGraphicsMode();
    startSound("vup-indi.gdm");
    for (int i = 0; i < 4; ++i) {
        engineChannelLevel(4, 255);
        engineSongPosition(255);
        delayMs(20);
    }
    setTextMode();
    stopSound();
    return 0;
}

void writeDriversAndSong() {
    const char* names[6] = {"GUS.MSE", "SB1X.MSE", "SB2X.MSE", "SBPRO.MSE", "SB16.MSE", "PAS.MSE"};
    const DeviceFormat formats[6] = {{44100, 16, 2}, {22050, 8, 1},  {44100, 8, 1},
                                     {22050, 8, 2},  {44100, 16, 2}, {44100, 16, 2}};
    for (int i = 0; i < 6; ++i) writeFuzzFile(names[i], driverFileBytes(names[i], formats[i]));
    writeFuzzFile("vup-indi.gdm", sampleModule(6));
}

}  // namespace

// The file either starts the sound or ends the program with status 1 and a message.
const FileFuzzTarget kFileFuzzTarget{"MSE.CFG", startPollStop, writeDriversAndSong, 1, 0, nullptr};
