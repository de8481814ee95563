// A scripted music engine for the scene tests: notes and song positions at given virtual times.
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
};

// The script the next run plays; set it before runIsolated (the child process inherits it).
extern FakeEngineScript fakeEngine;

// A beat on channel 4 every `periodMs` from `fromMs` to `toMs`, at `volume`.
std::vector<FakeNote> steadyBeat(double fromMs, double toMs, double periodMs, std::uint8_t volume = 64);
