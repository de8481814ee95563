// SPDX-License-Identifier: MIT
// The six driver files and the default "MSE.CFG" (Sound Blaster 16 at 220h, IRQ 5, DMA 1).
#include <cstdio>
#include <string>
#include <vector>

#include "../setup/mse_config.h"
#include "../setup/sound_devices.h"
#include "makers.h"

namespace {

bool writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace

bool assets::makeSoundFiles(const std::string& outDir, std::string& error) {
    for (const SoundDevice& d : kSoundDevices) {
        std::vector<std::uint8_t> bytes = driverFileBytes(d.name, d.format);
        if (!writeFile(outDir + "/" + d.driverFile, bytes.data(), bytes.size(), error)) return false;
    }
    const SoundDevice& sb16 = kSoundDevices[4];
    auto config = mseConfigBytes(MseConfig{5, sb16.port, sb16.irq, sb16.dma});
    return writeFile(outDir + "/MSE.CFG", config.data(), config.size(), error);
}
