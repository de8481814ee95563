// SPDX-License-Identifier: MIT
// The scripted engine: meters set by the script's notes as the virtual clock passes them, the
// script's answers to the start-up calls.
#include "fake_engine.h"

#include <cstring>

#include "platform/engine.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/virtual/virtual_machine.h"

// Stands in for the music engine by answering from this script and tracing what the program asks
// of it. Notes reach the meters only when engineChannelLevel is called: it polls the virtual
// clock, then applies the notes that have come due. enginePlay sets the starting note and
// engineHalt stops notes from changing the meters. The note cursor, the meters and the playing
// flag are shared by these calls, and the script's notes must be in time order.
FakeEngineScript fakeEngine;
std::int16_t loadedHandle = -1;

namespace {

std::uint8_t meters[32];
std::size_t nextNote = 0;
bool playing = false;

std::int64_t ns(double ms) { return std::int64_t(ms * 1e6); }

void applyNotesUpToNow() {
    while (nextNote < fakeEngine.notes.size() && ns(fakeEngine.notes[nextNote].atMs) <= virtualNowNs()) {
        const FakeNote& n = fakeEngine.notes[nextNote++];
        // A note that comes due while nothing plays is used up without touching its meter or the
        // trace.
        if (!playing) continue;
        meters[n.channel] = n.volume;
        traceEvent("note %u %u", unsigned(n.channel), unsigned(n.volume));
    }
}

}  // namespace

std::vector<FakeNote> steadyBeat(double fromMs, double toMs, double periodMs, std::uint8_t volume) {
    std::vector<FakeNote> out;
    // The end is exclusive: from 0 to 1000 every 250 gives 0, 250, 500 and 750. The period must be
    // above zero for the loop to end.
    for (double t = fromMs; t < toMs; t += periodMs) out.push_back({t, 4, volume});
    return out;
}

std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq, std::uint8_t* dma) {
    traceEvent("engine openDriver %s %u %u %u %u %u %u -> %u", driverFile, unsigned(offset), unsigned(mixRate),
               unsigned(bufferSize), unsigned(*basePort), unsigned(*irq), unsigned(*dma),
               unsigned(fakeEngine.driverResult));
    return fakeEngine.driverResult;
}

std::uint8_t engineHasExpandedMemory() {
    traceEvent("engine hasExpandedMemory -> %u", unsigned(fakeEngine.expandedMemory));
    return fakeEngine.expandedMemory;
}

void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    loadedHandle = handle;
    // The first bytes of the file show that the handle is the module's.
    std::uint8_t first[4] = {};
    fileRead(handle, first, 4);
    traceEvent("engine loadSong %02x%02x%02x%02x %u %u -> %u", first[0], first[1], first[2], first[3], unsigned(offset),
               unsigned(*loadStatus), unsigned(fakeEngine.loadResult));
    // The caller's header buffer must hold at least 158 bytes; all but the 32 of the pan map at
    // offset 81 stay zero.
    std::memset(header, 0, 158);
    std::memcpy(header + 81, fakeEngine.panMap, 32);
    *loadStatus = fakeEngine.loadResult;
}

void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved) {
    traceEvent("engine beginMixing %u %u", unsigned(channels), unsigned(reserved));
}

void enginePlay() {
    playing = true;
    // Notes before the present moment are skipped, while one due exactly now is kept for the next
    // level call.
    nextNote = 0;
    while (nextNote < fakeEngine.notes.size() && ns(fakeEngine.notes[nextNote].atMs) < virtualNowNs()) ++nextNote;
    traceEvent("engine play");
}

std::uint8_t engineSongPosition(std::uint8_t) {
    virtualPoll();
    std::uint8_t position = 0;
    // The last position whose time has come wins, which relies on the list being sorted.
    for (const FakePosition& p : fakeEngine.positions)
        if (ns(p.atMs) <= virtualNowNs()) position = p.position;
    return position;
}

std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value) {
    virtualPoll();
    applyNotesUpToNow();
    // A plain read of a silent meter cannot change before the next note: skip the idle polls.
    if (value == 255 && meters[channel] == 0 && playing && nextNote < fakeEngine.notes.size()) {
        // The notes already due were applied above, so this moves the clock forward. The note may
        // belong to another channel, and then this meter still reads 0.
        virtualAdvanceTo(ns(fakeEngine.notes[nextNote].atMs));
        applyNotesUpToNow();
    }
    // 255 means read only. Other values are stored after the due notes, so the caller's value
    // replaces a note that came due in this same call.
    if (value != 255) meters[channel] = value;
    return meters[channel];
}

void engineHalt() {
    playing = false;
    traceEvent("engine halt");
}
void engineEndMixing() { traceEvent("engine endMixing"); }
void engineDropSong() { traceEvent("engine dropSong"); }
void engineCloseDriver() { traceEvent("engine closeDriver"); }
