// SPDX-License-Identifier: MIT
// The engine calls on a real sound device: the event ring between the rendering thread and the
// program, the release of what is heard, the polls' rests and a device that has gone.
#include "engine_device.h"

#include <algorithm>
#include <atomic>

#include "../engine.h"
#include "../trace.h"

namespace {

constexpr std::uint8_t kDeviceDoesNotRespond = 6;
constexpr std::size_t kRingSize = 1 << 16;     // events; minutes of a busy song between two polls
constexpr std::int64_t kIdlePollNs = 1000000;  // rest of a poll that finds nothing new, before any sound
// A device that has taken no sound for this long has gone (unplugged, or its output no longer
// drains), and the song it was playing can no longer pace the program.
constexpr std::int64_t kDeviceGoneNs = 1000000000;
// A plain read of a silent meter waits at most this long for a note on its channel, as on the
// virtual clock, and then reads 0.
constexpr std::int64_t kQuietReadNs = 2000000000;
constexpr std::int64_t kAwakeGapNs = 500000000;  // polls further apart (a scene step is 215 ms) were no wait

struct DeviceEngine {
    // Events, written by the rendering thread at `head`, taken by the program thread at `tail`.
    EngineEvent ring[kRingSize];
    std::atomic<std::uint64_t> head{0};
    std::atomic<std::uint64_t> tail{0};

    std::int64_t tracedLatencyNs = -1;  // the device latency the trace gives last
    std::int64_t lastPositionReadNs = 0;
    std::int64_t lastReleaseNs = 0;
    std::int64_t awakeSinceNs = 0;
};

DeviceEngine de;

SongPlayer& player() { return engineCore.player; }

// Rendering thread: keeps an event for the program; a full ring drops it (the program polls far
// more often than that).
void pushEvent(void*, const EngineEvent& event) {
    std::uint64_t h = de.head.load(std::memory_order_relaxed);
    if (h - de.tail.load(std::memory_order_acquire) >= kRingSize) return;
    de.ring[h % kRingSize] = event;
    de.head.store(h + 1, std::memory_order_release);
}

// Forgets the events not yet heard (the song stopped).
void discardEvents() { de.tail.store(de.head.load(std::memory_order_acquire), std::memory_order_release); }

std::int64_t nsOfFrame(std::int64_t frame, const DeviceTiming& t) {
    return t.anchorNs + (frame - t.anchorFrame) * 1000000000 / std::int64_t(player().format.rate);
}

// True when the device stopped by itself or has taken nothing for kDeviceGoneNs. The silence is
// counted only while the program itself was awake and polling, so a process that was stopped or
// suspended (or a page throttled in a background tab) does not take its own pause for the device's.
bool deviceGone(const DeviceTiming& t, std::int64_t now) {
    if (now - de.lastReleaseNs > kAwakeGapNs) de.awakeSinceNs = now;
    de.lastReleaseNs = now;
    if (t.stopped) return true;
    return now - std::max(t.lastTakenNs, de.awakeSinceNs) > kDeviceGoneNs;
}

// The trace says how far the sound comes after the picture's clock whenever that changes, so that a
// trace of a real run can be held against a headless one.
void traceLatency() {
    std::int64_t latency = deviceLatencyNs();
    if (latency == de.tracedLatencyNs || !traceEnabled()) return;
    de.tracedLatencyNs = latency;
    traceEvent("latency %lld.%03lld", static_cast<long long>(latency / 1000000),
               static_cast<long long>(latency / 1000 % 1000));
}

// Applies what has been heard by now; returns when the next event is due: the next one rendered,
// or, when all rendered ones are heard, the first frame not rendered yet (no event can be heard
// earlier). Before the device has played anything, now + kIdlePollNs.
std::int64_t releaseHeard() {
    std::int64_t now = deviceNowNs();
    std::int64_t next = now + kIdlePollNs;
    if (engineCore.mixing) {
        DeviceTiming t = deviceTiming(now);
        if (deviceGone(t, now)) {
            // Nothing more will be heard: the silent stand-in song takes over, so the scenes end.
            traceEvent("engine deviceGone");
            deviceStopOutput();  // should it come back, it stays quiet rather than out of step
            engineCore.mixing = false;
            discardEvents();
        } else {
            traceLatency();
            std::uint64_t tail = de.tail.load(std::memory_order_relaxed);
            std::uint64_t head = de.head.load(std::memory_order_acquire);
            while (tail != head && de.ring[tail % kRingSize].frame <= t.heard) {
                coreApplyHeard(de.ring[tail % kRingSize]);
                ++tail;
            }
            de.tail.store(tail, std::memory_order_release);
            if (tail != head) next = nsOfFrame(de.ring[tail % kRingSize].frame, t);
            else if (t.rendered >= 0) next = std::max(next, nsOfFrame(t.rendered, t));
        }
    }
    if (coreNeedsStandIn()) {
        coreStandInUpTo(now);
        next = std::min(next, coreStandInNextNs());
    }
    return next;
}

}  // namespace

void deviceRenderSong(std::int16_t* out, int frames) {
    songRender(player(), out, frames, EngineEventSink{pushEvent, nullptr});
}

std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq, std::uint8_t* dma) {
    deviceClose();
    std::uint8_t result = coreReadDriver(driverFile);
    if (result == 0 && !deviceOpen()) {
        engineCore.driverOpen = false;
        result = kDeviceDoesNotRespond;
    }
    coreTraceDriverResult(driverFile, offset, mixRate, bufferSize, basePort, irq, dma, result);
    return result;
}

std::uint8_t engineHasExpandedMemory() {
    traceEvent("engine hasExpandedMemory -> 0");
    return 0;
}

void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    deviceLockSong();
    coreLoadSong(handle, offset, loadStatus, header);
    deviceDropUnheard();
    deviceUnlockSong();
}

void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved) {
    traceEvent("engine beginMixing %u %u", unsigned(channels), unsigned(reserved));
    if (!engineCore.driverOpen || engineCore.mixing) return;
    deviceLockSong();
    player().frame = 0;
    discardEvents();
    deviceUnlockSong();
    engineCore.mixing = true;
    deviceStartOutput();
    traceLatency();
}

void enginePlay() {
    traceEvent("engine play");
    if (!engineCore.songLoaded) return;
    deviceLockSong();
    songStart(player());
    // The silence rendered ahead since mixing began is never heard: the song starts now.
    deviceSongStarts();
    discardEvents();
    deviceUnlockSong();
    coreResetReported();
    engineCore.songPlaying = true;
}

std::uint8_t engineSongPosition(std::uint8_t) {
    std::int64_t next = releaseHeard();
    // Read again within a millisecond: someone is spinning on the position; let the processor rest.
    if (deviceNowNs() - de.lastPositionReadNs < kIdlePollNs) {
        deviceRestUntil(next);
        releaseHeard();
    }
    de.lastPositionReadNs = deviceNowNs();
    return engineCore.position;
}

std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value) {
    std::int64_t next = releaseHeard();
    // A plain read of a silent meter is a poller waiting for a note: it can only read again, so
    // rest until a note on that channel is heard, as the virtual machine's engine does; the first
    // read of a poll then sees it, whatever the other channels do meanwhile, so a trace of the
    // window follows the headless one. Never between a read and its set.
    std::int64_t giveUp = deviceNowNs() + kQuietReadNs;
    while (value == 255 && channel < kGdmChannels && engineCore.meters[channel] == 0 && deviceNowNs() < giveUp) {
        deviceRestUntil(std::min(next, giveUp));
        next = releaseHeard();
    }
    return coreChannelLevel(channel, value);
}

void engineHalt() {
    traceEvent("engine halt");
    deviceLockSong();
    if (player().playing) deviceEndSound();
    else deviceDropUnheard();
    player().playing = false;
    deviceUnlockSong();
    engineCore.songPlaying = false;
    discardEvents();
}

void engineEndMixing() {
    traceEvent("engine endMixing");
    if (!engineCore.mixing) return;
    deviceStopOutput();
    engineCore.mixing = false;
    discardEvents();
}

void engineDropSong() {
    traceEvent("engine dropSong");
    deviceLockSong();
    songDrop(player());
    deviceDropUnheard();
    deviceUnlockSong();
    engineCore.songLoaded = false;
    engineCore.songPlaying = false;
}

void engineCloseDriver() {
    traceEvent("engine closeDriver");
    deviceClose();
    engineCore.driverOpen = false;
    coreResetReported();
}
