// SPDX-License-Identifier: MIT
// The shared engine state: driver files, module loading, released events and the stand-in song.
#include "engine_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../common/data_file_open.h"
#include "../services.h"
#include "../trace.h"
#include "stand_in_song.h"

EngineCore engineCore;

namespace {

constexpr std::uint8_t kDriverOk = 0;
constexpr std::uint8_t kDriverInvalid = 10;
constexpr std::uint8_t kDriverReadFailure = 11;
constexpr std::uint16_t kLoadCorrupt = 1;
constexpr std::uint16_t kLoadBadFormat = 3;
constexpr std::uint16_t kLoadOutOfMemory = 4;
constexpr std::uint16_t kReadChunk = 32768;

// Fills `format` only after every check has passed, so a refused file leaves the previous format
// in place.
std::uint8_t readDriverFile(const char* name, DeviceFormat& format) {
    std::FILE* f = openDataStream(name);  // a FIFO is refused, not waited on
    if (!f) return kDriverInvalid;
    std::uint8_t bytes[kDriverFileSize] = {};
    std::size_t got = std::fread(bytes, 1, sizeof bytes, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return kDriverReadFailure;
    if (got < kDriverFileSize || !std::equal(kDriverIdentification, kDriverIdentification + 16, bytes) ||
        (bytes[16] | bytes[17] << 8) != kDriverLayoutVersion)
        return kDriverInvalid;
    DeviceFormat read;
    // The top byte is widened to unsigned first, since shifting an int of 128 or more left by 24
    // would not fit. Bytes 44 AC 00 00 (hex) give 68 + 172 * 256 = 44100.
    read.rate = bytes[50] | bytes[51] << 8 | bytes[52] << 16 | std::uint32_t(bytes[53]) << 24;
    read.bits = bytes[54];
    read.channels = bytes[55];
    if (read.rate < 8000 || read.rate > 48000 || (read.bits != 8 && read.bits != 16) ||
        (read.channels != 1 && read.channels != 2))
        return kDriverInvalid;
    format = read;
    return kDriverOk;
}

void applyToCore(void*, const EngineEvent& event) { coreApplyEvent(event); }

// Results chosen by a test in place of the engine's own (0: none chosen).
std::uint8_t chosenDriverResult = 0;
std::uint16_t chosenLoadResult = 0;

}  // namespace

void coreTraceDriverResult(const char* name, std::uint32_t offset, std::uint8_t mixRate, std::uint16_t bufferSize,
                           const std::uint16_t* basePort, const std::uint8_t* irq, const std::uint8_t* dma,
                           std::uint8_t result) {
    traceEvent("engine openDriver %s %u %u %u %u %u %u -> %u", name, unsigned(offset), unsigned(mixRate),
               unsigned(bufferSize), unsigned(*basePort), unsigned(*irq), unsigned(*dma), unsigned(result));
}

void coreChooseResults(std::uint8_t driverResult, std::uint16_t loadResult) {
    chosenDriverResult = driverResult;
    chosenLoadResult = loadResult;
}

std::uint8_t coreReadDriver(const char* name) {
    // A chosen result skips the file altogether, so the player's format stays as it was.
    std::uint8_t result = chosenDriverResult != 0 ? chosenDriverResult : readDriverFile(name, engineCore.player.format);
    engineCore.driverOpen = result == kDriverOk;
    return result;
}

void coreLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    // Saved for the trace, as the same word later receives the result.
    std::uint16_t statusIn = *loadStatus;
    std::vector<std::uint8_t> bytes;
    std::uint16_t result = 0;
    fileSeek(handle, offset);
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (;;) {
        std::uint16_t got = fileRead(handle, chunk.data(), kReadChunk);
        if (got == 0) break;
        // Tested before appending, so the buffer never passes the limit: 2048 full chunks make
        // exactly 64 MB and are accepted, one byte more gives 4.
        if (bytes.size() + got > kMaxModuleBytes) {
            result = kLoadOutOfMemory;
            break;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    // The header is copied even when the module is then refused; a file shorter than 158 bytes
    // leaves the rest of it untouched.
    if (!bytes.empty()) std::memcpy(header, bytes.data(), std::min(bytes.size(), kModuleHeaderBytes));
    engineCore.songLoaded = false;
    engineCore.songPlaying = false;
    if (result == 0 && !hasGdmMagic(bytes.data(), bytes.size())) result = kLoadBadFormat;
    // Comes after the magic check, so a file that is no GDM still reports 3, and before songLoad,
    // which is then not called.
    if (result == 0 && chosenLoadResult != 0) result = chosenLoadResult;
    if (result == 0 && songLoad(engineCore.player, bytes.data(), bytes.size()) != 0) result = kLoadCorrupt;
    engineCore.songLoaded = result == 0;
    engineCore.songCues = engineCore.songLoaded && songCanReach(engineCore.player, kStandInBeatChannel, kCueVolume);
    *loadStatus = result;
    traceEvent("engine loadSong %d %u %u -> %u", int(handle), unsigned(offset), unsigned(statusIn), unsigned(result));
    if (engineCore.songLoaded && !engineCore.songCues) traceEvent("engine noCue");
}

void coreApplyEvent(const EngineEvent& event) {
    if (event.kind == EngineEventKind::position) {
        // Only a change is traced, whereas a note is traced each time, even at an unchanged
        // volume.
        if (event.value != engineCore.position) traceEvent("position %u", unsigned(event.value));
        engineCore.position = event.value;
        return;
    }
    engineCore.meters[event.channel] = event.value;
    traceEvent("note %u %u", unsigned(event.channel), unsigned(event.value));
}

void coreApplyHeard(const EngineEvent& event) {
    if (engineCore.songCues) coreApplyEvent(event);
}

std::uint8_t coreChannelLevel(std::uint8_t channel, std::uint8_t value) {
    if (channel >= kGdmChannels) return 0;
    // 255 is the read request, so no meter can be set to it here.
    if (value != 255) {
        engineCore.meters[channel] = value;
        // The counting sequence lowers the cue channel's meter on each poll: where it stands
        // shows where the beat threshold lies.
        if (channel == kStandInBeatChannel) traceEvent("meter %u", unsigned(value));
    }
    return engineCore.meters[channel];
}

bool coreNeedsStandIn() { return !(engineCore.songPlaying && engineCore.mixing && engineCore.songCues); }

void coreStandInUpTo(std::int64_t nowNs) {
    if (!engineCore.standInRunning) {
        engineCore.standInRunning = true;
        engineCore.standInStartNs = nowNs;
        engineCore.standInNextTick = 0;
    }
    // A late poll catches up on every tick due, in order. A tick due exactly at `nowNs` is
    // included, so coreStandInNextNs afterwards lies later than `nowNs`.
    while (engineCore.standInStartNs + standInTickNs(engineCore.standInNextTick) <= nowNs)
        standInTickEvents(engineCore.standInNextTick++, EngineEventSink{applyToCore, nullptr});
}

std::int64_t coreStandInNextNs() { return engineCore.standInStartNs + standInTickNs(engineCore.standInNextTick); }

// The return to 0 is traced here because a later event for position 0 would count as no change.
// Clearing standInRunning makes the next coreStandInUpTo begin again at tick 0 from its own time.
void coreResetReported() {
    if (engineCore.position != 0) traceEvent("position 0");
    std::memset(engineCore.meters, 0, sizeof engineCore.meters);
    engineCore.position = 0;
    engineCore.standInRunning = false;
}
