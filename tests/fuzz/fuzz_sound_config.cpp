// Fuzz target: a "MSE.CFG" of any content read by startSound, with the six driver files and a
// small song beside it, on the real engine; the run then polls the song and stops the sound.
#include <cstdint>

#include "display/display.h"
#include "sample_files.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzFolder();
    const char* names[6] = {"GUS.MSE", "SB1X.MSE", "SB2X.MSE", "SBPRO.MSE", "SB16.MSE", "PAS.MSE"};
    const DeviceFormat formats[6] = {{44100, 16, 2}, {22050, 8, 1}, {44100, 8, 1},
                                     {22050, 8, 2},  {44100, 16, 2}, {44100, 16, 2}};
    for (int i = 0; i < 6; ++i) writeFuzzFile(names[i], driverFileBytes(names[i], formats[i]));
    writeFuzzFile("vup-indi.gdm", sampleModule(6));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFuzzFile("MSE.CFG", data, size);
    int status = runFuzzEntry(startPollStop);
    // The file either starts the sound or ends the program with status 1 and a message.
    if (status != 0 && status != 1) __builtin_trap();
    return 0;
}
