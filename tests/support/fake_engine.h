// SPDX-License-Identifier: MIT
// A scripted music engine for the scene and sound start-up tests, linked in place of the real
// one: notes and song positions at given virtual times, the result codes and header that the
// script gives, and a trace line for every call with its arguments.
#pragma once
#include <cstdint>
#include <vector>

struct FakeNote {
    double atMs;
    std::uint8_t channel;
    std::uint8_t volume;
};

struct FakePosition {
    double atMs;
    std::uint8_t position;
};

struct FakeEngineScript {
    std::vector<FakeNote> notes;          // sorted by time
    std::vector<FakePosition> positions;  // sorted by time; position 0 before the first
    std::uint8_t driverResult = 0;        // what engineOpenDriver answers
    std::uint16_t loadResult = 0;         // what engineLoadSong puts in its status
    std::uint8_t expandedMemory = 0;      // what engineHasExpandedMemory answers
    // The song header's pan map: the channels that are not 255 are the ones mixed.
    std::uint8_t panMap[32] = {7,   7,   7,   7,   7,   7,   7,   7,   255, 255, 255, 255, 255, 255, 255, 255,
                               255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};

// The script the next run plays; set it before runIsolated (the child process inherits it).
extern FakeEngineScript fakeEngine;

// The handle engineLoadSong was given in this run (-1 when it was not called).
extern std::int16_t loadedHandle;

// A beat on channel 4 every `periodMs` from `fromMs` to `toMs`, at `volume`.
std::vector<FakeNote> steadyBeat(double fromMs, double toMs, double periodMs, std::uint8_t volume = 64);
