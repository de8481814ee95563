// A scripted music engine for the sound start-up tests: it answers with the script's result codes
// and header, and traces every call with its arguments as the real engine does.
#pragma once
#include <cstdint>

struct SoundScript {
    std::uint8_t driverResult = 0;
    std::uint16_t loadResult = 0;
    std::uint8_t expandedMemory = 0;
    std::uint8_t panMap[32] = {7, 7, 7, 7, 7, 7, 7, 7, 255, 255, 255, 255, 255, 255, 255, 255,
                               255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};

// Set before runIsolated; the child process inherits it.
extern SoundScript soundScript;

// The handle engineLoadSong was given in this run (-1 when it was not called).
extern std::int16_t loadedHandle;
