// SPDX-License-Identifier: MIT
// The engine of engine.h on the virtual clock: renders ahead only as far as a poll needs, releases
// what the song does when the clock reaches its sound, and traces every engine call.
#include "engine_virtual.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "../engine.h"
#include "../trace.h"
#include "../virtual/virtual_machine.h"
#include "engine_core.h"

namespace {

// How far a plain read of a silent meter looks ahead for the next note before it moves the clock.
constexpr std::int64_t kLookAheadNs = 2000000000;
// Sound is handed to the sink in blocks of at least this many frames while the clock runs.
constexpr std::int64_t kSinkBatchFrames = 4096;

struct VirtualEngine {
    std::int64_t mixStartNs = 0;
    std::deque<EngineEvent> pending;    // rendered, not yet heard
    std::vector<std::int16_t> unheard;  // rendered sound from frame `unheardFrame` on
    std::int64_t unheardFrame = 0;
    EngineAudioSink sink = nullptr;
    void* sinkContext = nullptr;
    std::int64_t lastCallNs = 0;  // virtual time of the last engine call
};

VirtualEngine ve;

SongPlayer& player() { return engineCore.player; }
std::int64_t rate() { return player().format.rate; }

// The last frame heard at virtual time `ns`, counted from the start of mixing (-1 before it).
std::int64_t frameHeardAt(std::int64_t ns) {
    if (ns < ve.mixStartNs) return -1;
    return (ns - ve.mixStartNs) * rate() / 1000000000;
}
// The virtual time at which frame `frame` is heard.
std::int64_t nsOfFrame(std::int64_t frame) { return ve.mixStartNs + (frame * 1000000000 + rate() - 1) / rate(); }

void keepEvent(void*, const EngineEvent& event) { ve.pending.push_back(event); }

// Renders until at least `frame` (exclusive), in whole chunks so that the events fall on the same
// frames whatever the polls did.
void renderTo(std::int64_t frame) {
    std::int64_t target = (frame + kRenderChunkFrames - 1) / kRenderChunkFrames * kRenderChunkFrames;
    if (target <= player().frame) return;
    std::size_t at = ve.unheard.size();
    ve.unheard.resize(at + std::size_t(2 * (target - player().frame)));
    songRender(player(), ve.unheard.data() + at, int(target - player().frame), EngineEventSink{keepEvent, nullptr});
}

// Hands the sound before frame `frame` to the sink.
void deliverSoundBefore(std::int64_t frame) {
    std::int64_t frames = std::min<std::int64_t>(frame - ve.unheardFrame, std::int64_t(ve.unheard.size() / 2));
    if (frames <= 0) return;
    if (ve.sink)
        ve.sink(ve.sinkContext, EngineAudioBlock{nsOfFrame(ve.unheardFrame), std::uint32_t(rate()), ve.unheard.data(),
                                                 std::size_t(frames)});
    ve.unheard.erase(ve.unheard.begin(), ve.unheard.begin() + 2 * frames);
    ve.unheardFrame += frames;
}

// Brings the song to the virtual time: what is heard by now is rendered and released.
void catchUp() {
    std::int64_t now = virtualNowNs();
    if (engineCore.mixing) {
        std::int64_t heard = frameHeardAt(now);
        renderTo(heard + 1);
        while (!ve.pending.empty() && ve.pending.front().frame <= heard) {
            coreApplyHeard(ve.pending.front());
            ve.pending.pop_front();
        }
        if (heard + 1 - ve.unheardFrame >= kSinkBatchFrames) deliverSoundBefore(heard + 1);
    }
}

// What a poll sees: the song as heard now, or the stand-in song when none plays.
void catchUpForPoll() {
    catchUp();
    if (coreNeedsStandIn()) coreStandInUpTo(virtualNowNs());
}

// When the next thing can happen to `channel`'s meter: its next note, looked for up to
// kLookAheadNs ahead (then that time), or the stand-in's next beat.
std::int64_t nextChangeNs(std::uint8_t channel) {
    if (coreNeedsStandIn()) return coreStandInNextNs();
    std::int64_t limit = frameHeardAt(virtualNowNs() + kLookAheadNs);
    for (std::size_t i = 0;; ++i) {
        while (i >= ve.pending.size()) {
            if (player().frame >= limit) return nsOfFrame(limit);
            renderTo(player().frame + kRenderChunkFrames);
        }
        const EngineEvent& e = ve.pending[i];
        if (e.kind == EngineEventKind::note && e.channel == channel) return nsOfFrame(e.frame);
    }
}

// Stops what was rendered beyond the present: it is never heard. With `ramp`, the song is being
// stopped while it sounds: its next frames are heard fading out (after the present, as a sound
// card's buffer would still play them), the rest never.
void dropUnheard(bool ramp = false) {
    std::int64_t from = std::max<std::int64_t>(frameHeardAt(virtualNowNs()) + 1, 0);
    int rampFrames = songStopRampFrames(player().format);
    if (ramp) renderTo(from + rampFrames);
    deliverSoundBefore(from);
    if (ramp && ve.unheardFrame == from && ve.unheard.size() >= std::size_t(2 * rampFrames)) {
        songRampDown(player().format, ve.unheard.data(), rampFrames);
        deliverSoundBefore(from + rampFrames);
    }
    ve.unheard.clear();
    ve.pending.clear();
    // Never back over a ramp already heard.
    player().frame = ve.unheardFrame = std::max(from, ve.unheardFrame);
}

// A clock earlier than at the last call means a new run of the virtual machine in this process:
// nothing of the last one (an open driver, a song, the stand-in's place) may carry over.
void noticeNewRun() {
    std::int64_t now = virtualNowNs();
    if (now < ve.lastCallNs) {
        songDrop(player());
        engineCore = EngineCore{};
        ve.pending.clear();
        ve.unheard.clear();
        ve.unheardFrame = 0;
    }
    ve.lastCallNs = now;
}

}  // namespace

void engineVirtualSetAudioSink(EngineAudioSink sink, void* context) {
    ve.sink = sink;
    ve.sinkContext = context;
}

void engineVirtualChooseResults(std::uint8_t driverResult, std::uint16_t loadResult) {
    coreChooseResults(driverResult, loadResult);
}

void engineVirtualRenderUpTo(std::int64_t ns) {
    noticeNewRun();
    if (!engineCore.mixing) return;
    std::int64_t frame = frameHeardAt(ns) + 1;
    renderTo(frame);
    deliverSoundBefore(frame);
}

std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq, std::uint8_t* dma) {
    noticeNewRun();
    std::uint8_t result = coreReadDriver(driverFile);
    coreTraceDriverResult(driverFile, offset, mixRate, bufferSize, basePort, irq, dma, result);
    return result;
}

std::uint8_t engineHasExpandedMemory() {
    noticeNewRun();
    traceEvent("engine hasExpandedMemory -> 0");
    return 0;
}

void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    noticeNewRun();
    coreLoadSong(handle, offset, loadStatus, header);
}

void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved) {
    noticeNewRun();
    traceEvent("engine beginMixing %u %u", unsigned(channels), unsigned(reserved));
    if (!engineCore.driverOpen || engineCore.mixing) return;
    engineCore.mixing = true;
    ve.mixStartNs = virtualNowNs();
    ve.pending.clear();
    ve.unheard.clear();
    ve.unheardFrame = 0;
    player().frame = 0;
}

void enginePlay() {
    noticeNewRun();
    traceEvent("engine play");
    if (!engineCore.songLoaded) return;
    catchUp();
    if (engineCore.mixing) dropUnheard();
    coreResetReported();
    songStart(player());
    engineCore.songPlaying = true;
}

std::uint8_t engineSongPosition(std::uint8_t) {
    noticeNewRun();
    virtualPoll();
    catchUpForPoll();
    return engineCore.position;
}

std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value) {
    noticeNewRun();
    virtualPoll();
    catchUpForPoll();
    // A plain read of a silent meter cannot change before the next note on that channel, and the
    // poller can only read again: go to that note.
    if (value == 255 && channel < kGdmChannels && engineCore.meters[channel] == 0) {
        std::int64_t next = nextChangeNs(channel);
        // Step from event to event so that each is released (and traced) at its own time.
        while (!ve.pending.empty() && nsOfFrame(ve.pending.front().frame) < next) {
            virtualAdvanceTo(nsOfFrame(ve.pending.front().frame));
            catchUpForPoll();
        }
        if (next > virtualNowNs()) {
            virtualAdvanceTo(next);
            catchUpForPoll();
        }
    }
    return coreChannelLevel(channel, value);
}

void engineHalt() {
    noticeNewRun();
    traceEvent("engine halt");
    catchUp();
    if (engineCore.mixing) dropUnheard(player().playing);
    player().playing = false;
    engineCore.songPlaying = false;
}

void engineEndMixing() {
    noticeNewRun();
    traceEvent("engine endMixing");
    if (!engineCore.mixing) return;
    catchUp();
    dropUnheard();
    engineCore.mixing = false;
}

void engineDropSong() {
    noticeNewRun();
    traceEvent("engine dropSong");
    songDrop(player());
    engineCore.songLoaded = false;
    engineCore.songPlaying = false;
}

void engineCloseDriver() {
    noticeNewRun();
    traceEvent("engine closeDriver");
    engineCore.driverOpen = false;
    coreResetReported();
}
