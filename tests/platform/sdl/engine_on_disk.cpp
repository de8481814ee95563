// SPDX-License-Identifier: MIT
#include "engine_on_disk.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/engine.h"
#include "platform/openmpt/driver_file.h"
#include "platform/services.h"

// Sets up a scratch folder, then loads a song from it through the engine. enterEngineFolder has to
// run first, because openEngineWithSong names SB16.MSE and song.gdm relative to the current
// folder.
const char* enterEngineFolder() {
    // mkdtemp writes the finished name over the X's, so the array must be writable, and static so
    // that the returned pointer outlives the call.
    static char folder[] = "/tmp/snv-engine-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return nullptr;
    std::ofstream("SB16.MSE", std::ios::binary)
        .write(reinterpret_cast<const char*>(driverFileBytes("Sound Blaster 16", {44100, 16, 2}).data()),
               kDriverFileSize);
    return folder;
}

bool openEngineWithSong(const std::vector<std::uint8_t>& song) {
    // The unnamed stream is closed at the end of this statement, so the whole song is on disk
    // before fileOpen reads it.
    std::ofstream("song.gdm", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), std::streamsize(song.size()));
    std::uint16_t port = 0x220;
    std::uint8_t irq = 5, dma = 1;
    std::uint8_t result = engineOpenDriver("SB16.MSE", 0, 45, 4096, &port, &irq, &dma);
    if (result != 0) {
        std::printf("engineOpenDriver: %u (no audio device?)\n", unsigned(result));
        return false;
    }
    std::uint8_t header[158];
    std::uint16_t status = 0;
    std::int16_t handle = fileOpen("song.gdm");
    engineLoadSong(handle, 0, &status, header);
    fileClose(handle);
    if (status != 0) std::printf("engineLoadSong: %u\n", unsigned(status));
    return status == 0;
}
