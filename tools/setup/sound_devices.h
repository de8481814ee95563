// SPDX-License-Identifier: MIT
// The six sound devices of "MSE.CFG": their names, driver files, the output each gives and the
// settings a card of the kind usually had. The set-up program and the asset maker share it.
#pragma once
#include <cstdint>

#include "../../src/platform/openmpt/driver_file.h"

struct SoundDevice {
    const char* key;         // the name for --device
    const char* name;        // shown in the menu and written into the driver file
    const char* driverFile;  // opened by the engine from the current directory
    DeviceFormat format;
    std::uint16_t port;  // usual base port
    std::uint8_t irq;    // usual IRQ
    std::uint8_t dma;    // usual DMA channel
};

// Index i is device number i + 1 in "MSE.CFG".
inline constexpr SoundDevice kSoundDevices[6] = {
    {"gus", "Gravis UltraSound", "GUS.MSE", {44100, 16, 2}, 0x240, 11, 1},
    {"sb1x", "Sound Blaster 1.x", "SB1X.MSE", {22050, 8, 1}, 0x220, 5, 1},
    {"sb2x", "Sound Blaster 2.x", "SB2X.MSE", {44100, 8, 1}, 0x220, 5, 1},
    {"sbpro", "Sound Blaster Pro", "SBPRO.MSE", {22050, 8, 2}, 0x220, 5, 1},
    {"sb16", "Sound Blaster 16", "SB16.MSE", {44100, 16, 2}, 0x220, 5, 1},
    {"pas", "Pro Audio Spectrum", "PAS.MSE", {44100, 16, 2}, 0x388, 7, 3},
};
