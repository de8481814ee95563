// SPDX-License-Identifier: MIT
// "MSE.CFG" with every device value: 0 and values past the six drivers end the run with a
// message; 1..6 open their own driver with the settings of the file, and the music plays.
#include <gtest/gtest.h>

#include "hardening_data.h"
#include "sample_files.h"

namespace {

struct DeviceCase {
    std::uint16_t device;
    const char* driver;   // nullptr: no driver is opened
    const char* message;  // what the run prints instead (for no driver)
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << "device " << c.device; }

class SoundDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(SoundDevice, OpensItsDriverOrEndsWithTheMessage) {
    const DeviceCase& c = GetParam();
    std::string dir = hardeningDataDir({"MSE.CFG"});
    // IRQ and DMA carry a high byte that the engine must not see.
    writeBytes(dir + "/MSE.CFG", sampleSoundConfig(c.device, 0x240, 0x0107, 0x0203));
    RunResult r = runDemoIn(dir, {keyAt(0)});
    if (c.driver) {
        ASSERT_EQ(r.status, 0) << r.stderrText;
        int open = findLine(r, "engine openDriver");
        ASSERT_GE(open, 0);
        EXPECT_EQ(eventOf(r.trace[std::size_t(open)]),
                  std::string("engine openDriver ") + c.driver + " 0 45 4096 576 7 3 -> 0");
        EXPECT_GE(findLine(r, "engine play", open), 0);
        EXPECT_EQ(consoleTexts(r).size(), 6u) << "only the credits";
    } else {
        ASSERT_EQ(r.status, 1) << r.stderrText;
        EXPECT_EQ(findLine(r, "engine openDriver"), -1);
        ASSERT_FALSE(consoleTexts(r).empty());
        EXPECT_EQ(consoleTexts(r).back(), c.message);
        EXPECT_EQ(findLine(r, "keyread"), -1) << "the run ends without waiting for a key";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryValue, SoundDevice,
    ::testing::Values(
        DeviceCase{0, nullptr, "No Sound selected in SETUP. Please run SETUP.\\n"}, DeviceCase{1, "GUS.MSE", nullptr},
        DeviceCase{2, "SB1X.MSE", nullptr}, DeviceCase{3, "SB2X.MSE", nullptr}, DeviceCase{4, "SBPRO.MSE", nullptr},
        DeviceCase{5, "SB16.MSE", nullptr}, DeviceCase{6, "PAS.MSE", nullptr},
        DeviceCase{7, nullptr, "MSE.CFG selects sound device 7, which does not exist. Please run SETUP.\\n"},
        DeviceCase{65535, nullptr, "MSE.CFG selects sound device 65535, which does not exist. Please run SETUP.\\n"}),
    [](const auto& p) { return "device" + std::to_string(p.param.device); });

// Each device's driver gives its own output format; a full run on each plays to its end.
TEST(SoundDevice, EveryDriverPlaysAWholeRun) {
    for (std::uint16_t device = 1; device <= 6; ++device) {
        SCOPED_TRACE("device " + std::to_string(device));
        std::string dir = hardeningDataDir({"MSE.CFG"});
        writeBytes(dir + "/MSE.CFG", sampleSoundConfig(device));
        RunResult r = runDemoIn(dir);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_GE(findLine(r, "note 4 "), 0) << "the song's notes reach the counted channel";
        EXPECT_GE(findLine(r, "open nalle.sci ok"), 0);
        EXPECT_EQ(consoleTexts(r).size(), 6u);
    }
}

}  // namespace
