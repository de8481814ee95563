// SPDX-License-Identifier: MIT
// The engine tests' folder and start-up.
#include "engine_fixture.h"

#include <unistd.h>

#include "platform/engine.h"
#include "platform/services.h"
#include "support/isolated_run.h"

// Gives every engine test a folder with one driver file per row of this table and makes it the
// working directory, so that startSong can open drivers and modules by bare name.
const DriverCase kDrivers[6] = {
    {"GUS.MSE", {44100, 16, 2}},  {"SB1X.MSE", {22050, 8, 1}},  {"SB2X.MSE", {44100, 8, 1}},
    {"SBPRO.MSE", {22050, 8, 2}}, {"SB16.MSE", {44100, 16, 2}}, {"PAS.MSE", {44100, 16, 2}},
};

const char* const kDrivin = SNV_SHARED_DIR "/testdata/drivin.gdm";

StartResult startSong(const char* driverFile, const char* moduleFile) {
    StartResult r;
    std::uint16_t port = 0x220;
    std::uint8_t irq = 5, dma = 1;
    r.driver = engineOpenDriver(driverFile, 0, 45, 4096, &port, &irq, &dma);
    std::int16_t handle = fileOpen(moduleFile);
    // Returning here leaves load at 255 and channels at -1, the values that mark a step as not
    // reached.
    if (handle == -1) return r;
    // load goes in holding the expanded memory answer and comes back holding the load result.
    r.load = engineHasExpandedMemory();
    engineLoadSong(handle, 0, &r.load, r.header);
    fileClose(handle);
    if (r.driver != 0 || r.load != 0) return r;
    r.channels = 0;
    for (int i = 0; i < 32; ++i) r.channels += r.header[81 + i] != 255;
    engineBeginMixing(std::uint8_t(r.channels), 0);
    enginePlay();
    return r;
}

void stopSong() {
    engineHalt();
    engineEndMixing();
    engineDropSong();
    engineCloseDriver();
}

void EngineTest::SetUp() {
    char here[4096];
    // The old directory is read before chdir, so that TearDown can go back to it.
    previousDir = getcwd(here, sizeof here) ? here : ".";
    dir = makeDataDir("/nonexistent");
    for (const DriverCase& d : kDrivers) write(d.file, driverFileBytes(d.file, d.format));
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

void EngineTest::TearDown() { ASSERT_EQ(chdir(previousDir.c_str()), 0); }

void EngineTest::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    writeBytes(dir + "/" + name, bytes);
}
