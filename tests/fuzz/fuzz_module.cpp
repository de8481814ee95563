// SPDX-License-Identifier: MIT
// Fuzz target: a module file ("vup-indi.gdm") of any content loaded by the real engine through
// startSound; when it loads, a few seconds of it are played and its meters and position polled.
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

int loadAndPlay() {
    setGraphicsMode();
    startSound("vup-indi.gdm");
    // The counting sequence's beat wait (a read of a silent meter goes on to the channel's next
    // note, at most 2 s ahead) and the scenes' position polls; other channels only set.
    for (int i = 0; i < 10; ++i) {
        engineChannelLevel(4, 255);
        engineChannelLevel(4, 2);
        engineChannelLevel(31, 7);
        engineChannelLevel(200, 255);
        engineSongPosition(255);
        delayMs(100);
    }
    setTextMode();
    stopSound();
    return 0;
}

void writeConfigAndDriver() {
    writeFuzzFile("MSE.CFG", sampleSoundConfig(2));
    // The fewest frames to render (8 kHz) in the format that needs no reduction (16-bit stereo)
    // keep the target fast: the player's rendering is most of a run, and it does the same with
    // any module bytes at any rate.
    writeFuzzFile("SB1X.MSE", driverFileBytes("SB1X.MSE", DeviceFormat{8000, 16, 2}));
}

}  // namespace

const FileFuzzTarget kFileFuzzTarget{"vup-indi.gdm", loadAndPlay, writeConfigAndDriver, -1, 0, nullptr};
