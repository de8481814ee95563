// SPDX-License-Identifier: MIT
// The engine on the virtual clock: the song is rendered on demand, up to the virtual time, on the
// program's thread, so a headless run hears, in its timing, exactly what a real run plays. The
// recorder takes the sound through the calls below. Program thread only. A new run of the virtual
// machine in the same process (its clock back at an earlier time) starts with a closed engine.
//
// The trace gets every engine call with its arguments and result ("engine openDriver SB16.MSE 0 45
// 4096 544 5 1 -> 0", "engine loadSong 5 0 0 -> 0", "engine beginMixing 8 0", "engine play",
// "engine halt" ...; not the polls) and every note that sets a meter ("note 4 64"). A note is
// traced when the program can first see it: at its time while the program polls, else at its
// next poll (during a delay, at the delay's end).
#pragma once
#include <cstddef>
#include <cstdint>

// A stretch of the rendered sound: interleaved 16-bit stereo at the device's rate (44100 or
// 22050 Hz), already reduced to what the device gives (8-bit, mono). Valid during the call only.
struct EngineAudioBlock {
    std::int64_t startNs;         // virtual time at which the first frame is heard
    std::uint32_t rate;           // frames per second
    const std::int16_t* samples;  // 2 * frames values, left then right
    std::size_t frames;
};

// Receives the sound in time order, each block starting where the last one ended, from
// engineBeginMixing to engineEndMixing; with no mixing (or no driver) nothing comes, which is
// silence. Blocks come when the clock has passed them, at the latest at engineVirtualRenderUpTo.
using EngineAudioSink = void (*)(void* context, const EngineAudioBlock& block);

// Sets the sink (nullptr: none). Kept across runs; set it before virtualRun.
void engineVirtualSetAudioSink(EngineAudioSink sink, void* context);

// Renders and hands to the sink all the sound heard up to virtual time `ns` (for instance at
// every frame of a recording, and at its end). Does not move the clock.
void engineVirtualRenderUpTo(std::int64_t ns);

// Chosen results for tests, so that every message of sound start-up can be reached without a
// damaged file: engineOpenDriver returns `driverResult` (1..255) and leaves the driver closed;
// engineLoadSong reads the module and then gives `loadResult` (1..65535) with no song loaded.
// 0 restores the engine's own result. Kept across runs; set it before virtualRun.
void engineVirtualChooseResults(std::uint8_t driverResult, std::uint16_t loadResult);
