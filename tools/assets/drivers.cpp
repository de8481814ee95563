// SPDX-License-Identifier: MIT
// The six driver files and the default "MSE.CFG" (Sound Blaster 16 at 220h, IRQ 5, DMA 1).
#include <string>
#include <vector>

#include "../setup/mse_config.h"
#include "../setup/sound_devices.h"
#include "makers.h"
#include "platform/common/output_file.h"

bool assets::makeSoundFiles(const std::string& outDir, std::string& error) {
    for (const SoundDevice& d : kSoundDevices) {
        std::vector<std::uint8_t> bytes = driverFileBytes(d.name, d.format);
        if (!writeOutputFile(outDir + "/" + d.driverFile, bytes.data(), bytes.size(), error)) return false;
    }
    const SoundDevice& sb16 = kSoundDevices[4];
    auto config = mseConfigBytes(MseConfig{5, sb16.port, sb16.irq, sb16.dma});
    return writeOutputFile(outDir + "/MSE.CFG", config.data(), config.size(), error);
}
