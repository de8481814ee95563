// SPDX-License-Identifier: MIT
// Damaged modules through the whole engine: drivin.gdm cut short at many lengths and with bytes
// changed at random must load or be refused with a result code, and play without reading past
// the file (the sanitizer build watches that).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/virtual/virtual_machine.h"

namespace {

StartResult result;

int loadAndPlayASecond() {
    result = startSong("SB16.MSE", "damaged.gdm");
    for (int i = 0; i < 50; ++i) {
        engineChannelLevel(std::uint8_t(i % 8), 0);
        engineSongPosition(255);
        delayMs(20);
    }
    stopSong();
    return 0;
}

std::vector<std::uint8_t> drivin() {
    std::ifstream in(kDrivin, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class DamagedModule : public EngineTest {
protected:
    // Loads `bytes`; the result must be a code the engine gives, and 3 without both magic numbers.
    void expectHandled(const std::vector<std::uint8_t>& bytes, const std::string& what) {
        write("damaged.gdm", bytes);
        virtualRun(loadAndPlayASecond, VirtualConfig{});
        EXPECT_TRUE(result.load == 0 || result.load == 1 || result.load == 3) << what << ": " << result.load;
        std::vector<std::uint8_t> whole = drivin();
        bool magic = bytes.size() >= 75 && std::equal(whole.begin(), whole.begin() + 4, bytes.begin()) &&
                     std::equal(whole.begin() + 71, whole.begin() + 75, bytes.begin() + 71);
        if (!magic) {
            EXPECT_EQ(result.load, 3) << what;
        }
    }
};

TEST_F(DamagedModule, CutShortAtAnyLengthIsLoadedOrRefused) {
    SKIP_WITHOUT_DRIVIN();
    std::vector<std::uint8_t> whole = drivin();
    ASSERT_GT(whole.size(), 40000u);
    for (std::size_t length = 0; length < whole.size(); length += 1499)
        expectHandled(std::vector<std::uint8_t>(whole.begin(), whole.begin() + long(length)),
                      "cut at " + std::to_string(length));
}

TEST_F(DamagedModule, RandomBytesChangedAreLoadedOrRefused) {
    SKIP_WITHOUT_DRIVIN();
    std::vector<std::uint8_t> whole = drivin();
    std::mt19937 random(1997);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::uint8_t> bytes = whole;
        for (int k = 0; k < 8; ++k) {
            // Mostly the header and the pattern data, where the offsets and lengths are.
            std::size_t at = random() % 2 ? random() % 160 : random() % bytes.size();
            bytes[at] = std::uint8_t(random());
        }
        expectHandled(bytes, "round " + std::to_string(round));
    }
}

}  // namespace
