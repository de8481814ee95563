// The scripted engine of the sound start-up tests.
#include "fake_engine.h"

#include <cstring>

#include "platform/engine.h"
#include "platform/services.h"
#include "platform/trace.h"

// Answers the music engine's calls without making sound. The driver, expanded-memory and load
// calls return what soundScript holds at that moment, and the start-up and shutdown calls leave a
// trace line by which a test checks their order and arguments. loadedHandle outlives the load
// call, so that the module's file can be probed after start-up.
SoundScript soundScript;
std::int16_t loadedHandle = -1;

std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq,
                              std::uint8_t* dma) {
    traceEvent("engine openDriver %s %u %u %u %u %u %u -> %u", driverFile, unsigned(offset), unsigned(mixRate),
               unsigned(bufferSize), unsigned(*basePort), unsigned(*irq), unsigned(*dma),
               unsigned(soundScript.driverResult));
    return soundScript.driverResult;
}

std::uint8_t engineHasExpandedMemory() {
    traceEvent("engine hasExpandedMemory -> %u", unsigned(soundScript.expandedMemory));
    return soundScript.expandedMemory;
}

void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    loadedHandle = handle;
    // The first bytes of the file show that the handle is the module's.
    char first[5] = {};
    fileRead(handle, first, 4);
    // Traced before *loadStatus is overwritten, so the number left of the arrow is what the caller
    // passed in and the one right of it is the script's answer.
    traceEvent("engine loadSong %s %u %u -> %u", first, unsigned(offset), unsigned(*loadStatus),
               unsigned(soundScript.loadResult));
    // The caller's buffer must hold at least 158 bytes. The pan map then fills bytes 81 to 112 and
    // the rest stay zero.
    std::memset(header, 0, 158);
    std::memcpy(header + 81, soundScript.panMap, 32);
    *loadStatus = soundScript.loadResult;
}

void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved) {
    traceEvent("engine beginMixing %u %u", unsigned(channels), unsigned(reserved));
}

void enginePlay() { traceEvent("engine play"); }

std::uint8_t engineSongPosition(std::uint8_t) { return 0; }

std::uint8_t engineChannelLevel(std::uint8_t, std::uint8_t) { return 0; }

void engineHalt() { traceEvent("engine halt"); }
void engineEndMixing() { traceEvent("engine endMixing"); }
void engineDropSong() { traceEvent("engine dropSong"); }
void engineCloseDriver() { traceEvent("engine closeDriver"); }
