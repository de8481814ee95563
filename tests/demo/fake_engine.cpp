// The scripted engine: meters set by the script's notes as the virtual clock passes them.
#include "fake_engine.h"

#include "platform/engine.h"
#include "platform/trace.h"
#include "platform/virtual/virtual_machine.h"

// Replays the notes and song positions of fakeEngine against the virtual clock in place of a real
// music engine, and traces the driver, song and playback calls. Due notes set the channel meters
// when a level is asked for, and nextNote marks how far the list has been used, so the notes must
// be sorted by time. enginePlay has to come first: notes that fall due while nothing plays are
// dropped.
FakeEngineScript fakeEngine;

namespace {

std::uint8_t meters[32];
std::size_t nextNote = 0;
bool playing = false;

std::int64_t ns(double ms) { return std::int64_t(ms * 1e6); }

void applyNotesUpToNow() {
    while (nextNote < fakeEngine.notes.size() && ns(fakeEngine.notes[nextNote].atMs) <= virtualNowNs()) {
        // The note is used up before the check on playing, so one that passed in silence can't
        // sound later.
        const FakeNote& n = fakeEngine.notes[nextNote++];
        if (!playing) continue;
        meters[n.channel] = n.volume;
        traceEvent("note %u %u", unsigned(n.channel), unsigned(n.volume));
    }
}

}  // namespace

std::vector<FakeNote> steadyBeat(double fromMs, double toMs, double periodMs, std::uint8_t volume) {
    std::vector<FakeNote> out;
    // The end is exclusive: 0 to 1000 with a period of 500 gives beats at 0 and 500. The period
    // must be above zero for the loop to end.
    for (double t = fromMs; t < toMs; t += periodMs) out.push_back({t, 4, volume});
    return out;
}

std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq,
                              std::uint8_t* dma) {
    traceEvent("engine openDriver %s %u %u %u %u %u %u -> %u", driverFile, unsigned(offset), unsigned(mixRate),
               unsigned(bufferSize), unsigned(*basePort), unsigned(*irq), unsigned(*dma),
               unsigned(fakeEngine.driverResult));
    return fakeEngine.driverResult;
}

std::uint8_t engineHasExpandedMemory() { return 0; }

void engineLoadSong(std::int16_t, std::uint32_t, std::uint16_t* loadStatus, std::uint8_t* header) {
    for (int i = 0; i < 158; ++i) header[i] = 0;
    for (int i = 0; i < 32; ++i) header[81 + i] = i < 8 ? 8 : 255;
    *loadStatus = 0;
    traceEvent("engine loadSong -> 0");
}

void engineBeginMixing(std::uint8_t channels, std::uint8_t) { traceEvent("engine beginMixing %u", unsigned(channels)); }

void enginePlay() {
    playing = true;
    // Note times count from the start of the clock, not from this call. Earlier notes are skipped,
    // while one due at this very moment is kept and still sounds.
    nextNote = 0;
    while (nextNote < fakeEngine.notes.size() && ns(fakeEngine.notes[nextNote].atMs) < virtualNowNs()) ++nextNote;
    traceEvent("engine play");
}

std::uint8_t engineSongPosition(std::uint8_t) {
    virtualPoll();
    std::uint8_t position = 0;
    // The last entry already reached wins, which relies on the order by time.
    for (const FakePosition& p : fakeEngine.positions)
        if (ns(p.atMs) <= virtualNowNs()) position = p.position;
    return position;
}

std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value) {
    virtualPoll();
    applyNotesUpToNow();
    // A plain read of a silent meter cannot change before the next note: skip the idle polls.
    if (value == 255 && meters[channel] == 0 && playing && nextNote < fakeEngine.notes.size()) {
        // The next note may be for another channel, in which case the answer is still 0.
        virtualAdvanceTo(ns(fakeEngine.notes[nextNote].atMs));
        applyNotesUpToNow();
    }
    // 255 only asks for the level; another value replaces it and is returned.
    if (value != 255) meters[channel] = value;
    return meters[channel];
}

// The meters keep their last levels.
void engineHalt() { playing = false; traceEvent("engine halt"); }
void engineEndMixing() { traceEvent("engine endMixing"); }
void engineDropSong() { traceEvent("engine dropSong"); }
void engineCloseDriver() { traceEvent("engine closeDriver"); }
