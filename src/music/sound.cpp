// SPDX-License-Identifier: MIT
// startSound and stopSound over the music engine.
#include "sound.h"

#include <cstddef>

#include "display/display.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "sound_messages.h"

namespace {

// The first 10 bytes of "MSE.CFG", five little-endian words.
struct SoundConfig {
    std::uint16_t device;
    std::uint16_t basePort;
    std::uint16_t irq;
    std::uint16_t dma;
    std::uint16_t reserved;
};

const char* const kDriverFileNames[6] = {"GUS.MSE", "SB1X.MSE", "SB2X.MSE", "SBPRO.MSE", "SB16.MSE", "PAS.MSE"};

constexpr std::size_t kModuleHeaderSize = 158;
constexpr std::size_t kPanMapOffset = 81;
constexpr std::uint8_t kMixRate = 45;
constexpr std::uint16_t kBufferSize = 4096;

// The DOS messages name the engine's SETUP; here the set-up program has another name.
[[noreturn]] void endForSetup() {
    userNote("To choose a sound device, run snorkelvisan-setup.\n");
    endProgram(1);
}

std::uint16_t word(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

void startSound(const char* moduleFile) {
    std::int16_t cfg = fileOpen("MSE.CFG");
    if (cfg == -1) {
        consolePrint("No Sound selected in SETUP. Please run SETUP.\n");
        endForSetup();
    }
    std::uint8_t raw[10];
    std::uint16_t got = fileRead(cfg, raw, sizeof raw);
    fileClose(cfg);
    // A file too short for its five words cannot name a device; say so rather than read garbage.
    if (got < sizeof raw) {
        consolePrint("MSE.CFG is damaged (%u of 10 bytes). Please run SETUP.\n", unsigned(got));
        endForSetup();
    }
    SoundConfig config{word(raw), word(raw + 2), word(raw + 4), word(raw + 6), word(raw + 8)};
    if (config.device == 0) {
        consolePrint("No Sound selected in SETUP. Please run SETUP.\n");
        endForSetup();
    }
    // Only six drivers exist; an entry past them would name no file.
    if (config.device > 6) {
        consolePrint("MSE.CFG selects sound device %u, which does not exist. Please run SETUP.\n",
                     unsigned(config.device));
        endForSetup();
    }

    std::uint8_t irq = std::uint8_t(config.irq);
    std::uint8_t dma = std::uint8_t(config.dma);
    std::uint8_t result =
        engineOpenDriver(kDriverFileNames[config.device - 1], 0, kMixRate, kBufferSize, &config.basePort, &irq, &dma);
    if (result != 0) {
        consolePrint(driverMessage(result), unsigned(result));
        return;
    }

    std::int16_t module = fileOpen(moduleFile);
    if (module == -1) {
        consolePrint("Can't find file %s\n", moduleFile);
        setTextMode();
        return;
    }
    std::uint16_t loadStatus = engineHasExpandedMemory();
    std::uint8_t header[kModuleHeaderSize] = {};
    engineLoadSong(module, 0, &loadStatus, header);
    fileClose(module);
    if (loadStatus != 0) {
        consolePrint(loadMessage(loadStatus), unsigned(loadStatus));
        return;
    }

    std::uint8_t channels = 0;
    for (std::size_t i = 0; i < 32; ++i)
        if (header[kPanMapOffset + i] != 255) ++channels;
    engineBeginMixing(channels, 0);
    enginePlay();
}

void stopSound() {
    engineHalt();
    engineEndMixing();
    engineDropSong();
    engineCloseDriver();
    setTextMode();
}
