// SPDX-License-Identifier: MIT
// The engine's state and the operations both glues share: the driver file and its device format,
// the song, the level meters and song position as the program sees them, and the stand-in song.
// Program thread only, except `player`, which the window glue renders on the audio thread while
// mixing (under the audio device's lock for everything else).
#pragma once
#include <cstdint>

#include "song_player.h"

constexpr std::size_t kModuleHeaderBytes = 158;
// A module larger than this is refused as "out of memory" (the DOS engine had far less).
constexpr std::size_t kMaxModuleBytes = 64u << 20;

struct EngineCore {
    bool driverOpen = false;
    SongPlayer player;  // holds the device format once a driver is open
    bool songLoaded = false;
    bool mixing = false;
    bool songPlaying = false;  // enginePlay since the song was loaded, and no halt since
    bool songCues = false;     // the song has a note that can end a beat wait
    std::uint8_t meters[kGdmChannels] = {};
    std::uint8_t position = 0;
    bool standInRunning = false;
    std::int64_t standInStartNs = 0;  // on the glue's clock
    std::int64_t standInNextTick = 0;
};

extern EngineCore engineCore;

// Reads driver file `name` into engineCore.player.format and marks the driver open. Returns 0,
// 10 when the file is missing or is not one of our driver files, 11 when it cannot be read. Port,
// IRQ and DMA are taken as given: there is no card to probe.
std::uint8_t coreReadDriver(const char* name);
// Makes every later driver read give `driverResult` instead of opening the driver, and every
// later load of a whole GDM module `loadResult` instead of loading it (0: the engine's own
// result), until chosen again; kept across runs.
void coreChooseResults(std::uint8_t driverResult, std::uint16_t loadResult);
// Traces an engineOpenDriver call with its result.
void coreTraceDriverResult(const char* name, std::uint32_t offset, std::uint8_t mixRate, std::uint16_t bufferSize,
                           const std::uint16_t* basePort, const std::uint8_t* irq, const std::uint8_t* dma,
                           std::uint8_t result);
// Reads the whole module through `handle` from `offset`, copies its first 158 bytes (as many as
// there are) into `header` and loads it into the player. *loadStatus: 0, 1 (the player cannot
// read it), 3 (no GDM magic numbers), 4 (larger than kMaxModuleBytes). Traces the call, and
// "engine noCue" after it for a song without a note of kCueVolume or more on the beat channel.
void coreLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header);

// Applies an event that has reached the speakers: a note sets its channel's meter (and is
// traced as "note CH VOL"), a position change sets the song position.
void coreApplyEvent(const EngineEvent& event);
// The same for an event of the song being heard; none is applied while the stand-in song paces
// the program in the song's place (a song without cues).
void coreApplyHeard(const EngineEvent& event);
// engineChannelLevel on the state as released: 255 reads, another value sets; channels past 31
// read 0 and keep nothing.
std::uint8_t coreChannelLevel(std::uint8_t channel, std::uint8_t value);

// True when the polls have no real song to follow, so the stand-in song stands in for it: none
// plays, or the one that plays has no cue (a run with it would wait for ever on its first beat).
bool coreNeedsStandIn();
// Runs the stand-in song up to `nowNs` on the glue's clock, starting it at the first call.
void coreStandInUpTo(std::int64_t nowNs);
// The clock time of the stand-in's next event (valid once it runs).
std::int64_t coreStandInNextNs();
// Forgets the stand-in song and the meters and position (a song starts, or the engine closes).
void coreResetReported();
