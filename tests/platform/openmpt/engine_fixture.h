// SPDX-License-Identifier: MIT
// A folder with our six driver files for the engine tests, and the engine calls of a start-up.
#pragma once
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/openmpt/driver_file.h"

struct DriverCase {
    const char* file;
    DeviceFormat format;
};

// The six devices and the output each gives.
extern const DriverCase kDrivers[6];

// What a start-up through the engine gave.
struct StartResult {
    std::uint8_t driver = 255;
    std::uint16_t load = 255;
    std::uint8_t header[158] = {};
    int channels = -1;
};

// Opens `driverFile` (port 220h, IRQ 5, DMA 1), loads `moduleFile` and, when both worked, begins
// mixing with the pan map's channel count and plays. Run it inside virtualRun.
StartResult startSong(const char* driverFile, const char* moduleFile);
// The four shutdown calls.
void stopSong();

// Runs each test in a fresh folder that holds the six driver files, on the virtual machine.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes `bytes` to `name` in the test's folder.
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string dir;
    std::string previousDir;
};

// drivin.gdm, the module made by other software, from the shared test data beside the clone.
extern const char* const kDrivin;

// Skips the calling test when drivin.gdm is not there (a clone without the shared test data).
#define SKIP_WITHOUT_DRIVIN()                              \
    if (access(kDrivin, R_OK) != 0)                        \
    GTEST_SKIP() << kDrivin                                \
                 << " is not there: the shared test data " \
                    "sits beside the clone"
