// SPDX-License-Identifier: MIT
// Fuzz target: a driver file ("SB16.MSE", selected by "MSE.CFG") of any content opened by the
// real engine, which then plays a small song at the format the file gives, and stops.
#include <cstdint>

#include "display/display.h"
#include "sample_files.h"
#include "fuzz_file_target.h"
#include "fuzz_support.h"
#include "music/sound.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace {

int playThroughDriver() {
    setGraphicsMode();
    startSound("vup-indi.gdm");
    for (int i = 0; i < 6; ++i) {
        engineChannelLevel(4, 255);
        engineChannelLevel(4, 0);
        engineSongPosition(255);
        delayMs(50);
    }
    setTextMode();
    stopSound();
    return 0;
}

void writeConfigAndSong() {
    writeFuzzFile("MSE.CFG", sampleSoundConfig(5));
    writeFuzzFile("vup-indi.gdm", sampleModule(6));
}

}  // namespace

const FileFuzzTarget kFileFuzzTarget{"SB16.MSE", playThroughDriver, writeConfigAndSong, -1, 0, nullptr};
