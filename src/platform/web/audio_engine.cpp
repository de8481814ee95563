// The engine of engine.h in a web page: a thread of ours renders the song into a ring in the
// shared memory, the page's audio worklet plays the ring at the device's rate and counts the frames
// it has taken, and what the song does reaches the program when the worklet's count (less the
// output's latency) passes its frame. The program thread and the render thread share a lock-free
// event ring; the song's lock is taken by the render thread while it renders and by the rare calls
// that change the song.
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../engine.h"
#include "../trace.h"
#include "web_machine.h"
#include "../openmpt/engine_core.h"

extern "C" {
// The page's side (web_library.js): opens an audio context at `rate` with the worklet reading the
// ring described at `shared`, and sets shared->state to 1 (playing) or -1 (no audio); closes it.
void snv_sound_open(int rate, void* shared, int ringFrames);
void snv_sound_close();
}

namespace {

constexpr std::uint8_t kDeviceDoesNotRespond = 6;
constexpr int kRingFrames = 16384;             // 370 ms at 44.1 kHz
constexpr std::uint32_t kAheadFrames = 4096;    // rendered ahead of the worklet, 93 ms at 44.1 kHz
constexpr int kRenderFrames = 256;
constexpr std::int64_t kRenderRestNs = 4000000; // the worklet takes 128 frames every 2.9 ms
constexpr std::size_t kEventRingSize = 1 << 16;
constexpr std::int64_t kIdlePollNs = 1000000;
constexpr std::int64_t kOpenTimeoutNs = 5000000000;
// A worklet that has taken nothing for this long while mixing has stopped (the page was hidden,
// the audio context was suspended): the song can no longer pace the program.
constexpr std::int64_t kDeviceGoneNs = 1000000000;
constexpr std::int64_t kAwakeGapNs = 500000000;

// Shared with the worklet and the page, which read and write it with Atomics at these offsets
// (web_library.js, sound_worklet.js): five 32-bit words, then the ring of 16-bit stereo frames.
struct SoundShared {
    std::atomic<std::int32_t> state;         // 0 opening, 1 playing, -1 no audio (page)
    std::atomic<std::uint32_t> writeFrame;   // frames written into the ring (render thread)
    std::atomic<std::uint32_t> readFrame;    // frames the worklet has taken (worklet)
    std::atomic<std::uint32_t> skipTo;       // the worklet jumps its read here when it is ahead
    std::atomic<std::int32_t> latencyFrames; // from a frame taken to it being heard (page)
    std::atomic<std::uint32_t> peak;         // the largest sample magnitude played (worklet)
    std::int16_t ring[kRingFrames * 2];
};
static_assert(sizeof(std::atomic<std::uint32_t>) == 4);

alignas(16) SoundShared shared;

struct WebEngine {
    std::mutex songLock;                 // the player, while rendering or changing the song
    std::condition_variable renderSignal;
    std::thread renderer;
    bool rendererStop = false;           // guarded by songLock
    bool rendering = false;              // guarded by songLock: mixing, as the render thread sees it
    std::uint32_t mixBase = 0;           // ring frame of the mixing's frame 0
    std::atomic<std::uint32_t> songStartFrame{0};  // ring frame where the song last started
    bool open = false;

    EngineEvent events[kEventRingSize];
    std::atomic<std::uint64_t> head{0};
    std::atomic<std::uint64_t> tail{0};

    std::uint32_t lastRead = 0;
    std::int64_t lastReadChangeNs = 0;
    std::int64_t lastReleaseNs = 0;
    std::int64_t awakeSinceNs = 0;
    std::int64_t lastPositionReadNs = 0;
};

WebEngine we;

SongPlayer& player() { return engineCore.player; }

// Render thread: keeps an event for the program; a full ring drops it.
void pushEvent(void*, const EngineEvent& event) {
    std::uint64_t h = we.head.load(std::memory_order_relaxed);
    if (h - we.tail.load(std::memory_order_acquire) >= kEventRingSize) return;
    we.events[h % kEventRingSize] = event;
    we.head.store(h + 1, std::memory_order_release);
}

// Render thread: keeps the ring kAheadFrames ahead of the worklet while mixing.
void renderLoop() {
    std::int16_t chunk[kRenderFrames * 2];
    std::unique_lock<std::mutex> lock(we.songLock);
    while (!we.rendererStop) {
        while (we.rendering) {
            std::uint32_t write = shared.writeFrame.load();
            if (write - shared.readFrame.load() >= kAheadFrames) break;
            songRender(player(), chunk, kRenderFrames, EngineEventSink{pushEvent, nullptr});
            for (int i = 0; i < kRenderFrames; ++i) {
                std::size_t at = std::size_t((write + std::uint32_t(i)) % kRingFrames) * 2;
                shared.ring[at] = chunk[2 * i];
                shared.ring[at + 1] = chunk[2 * i + 1];
            }
            shared.writeFrame.store(write + kRenderFrames);
        }
        we.renderSignal.wait_for(lock, std::chrono::nanoseconds(kRenderRestNs));
    }
}

// Program thread: forgets the events not yet heard (the song stopped).
void discardEvents() { we.tail.store(we.head.load(std::memory_order_acquire), std::memory_order_release); }

// Program thread: drops what was rendered but not heard; the worklet jumps to the ring's end.
void dropUnheard() { shared.skipTo.store(shared.writeFrame.load()); }

// The last frame of the mixing that has been heard (-1 before the first).
std::int64_t frameHeard() {
    std::int64_t taken = std::int64_t(std::uint32_t(shared.readFrame.load() - we.mixBase));
    return taken - shared.latencyFrames.load() - 1;
}

// Program thread: true when the worklet has taken nothing for kDeviceGoneNs of the program's own
// awake time (a page in a background tab is throttled as a whole, so that pause is not counted).
bool deviceGone(std::int64_t now) {
    if (now - we.lastReleaseNs > kAwakeGapNs) we.awakeSinceNs = now;
    we.lastReleaseNs = now;
    if (shared.state.load() < 0) return true;
    std::uint32_t read = shared.readFrame.load();
    if (read != we.lastRead) {
        we.lastRead = read;
        we.lastReadChangeNs = now;
    }
    return now - std::max(we.lastReadChangeNs, we.awakeSinceNs) > kDeviceGoneNs;
}

// Program thread: applies what has been heard by now; returns when the next event is due (or
// now + kIdlePollNs when none is rendered yet).
std::int64_t releaseHeard() {
    std::int64_t now = webNowNs();
    std::int64_t next = now + kIdlePollNs;
    if (engineCore.mixing && deviceGone(now)) {
        traceEvent("engine deviceGone");
        std::lock_guard<std::mutex> guard(we.songLock);
        we.rendering = false;
        engineCore.mixing = false;
        discardEvents();
    }
    if (engineCore.mixing) {
        std::int64_t heard = frameHeard();
        std::uint64_t tail = we.tail.load(std::memory_order_relaxed);
        std::uint64_t head = we.head.load(std::memory_order_acquire);
        while (tail != head && we.events[tail % kEventRingSize].frame <= heard) {
            coreApplyEvent(we.events[tail % kEventRingSize]);
            ++tail;
        }
        we.tail.store(tail, std::memory_order_release);
        if (tail != head) {
            std::int64_t ahead = we.events[tail % kEventRingSize].frame - heard;
            next = std::min(next, now + ahead * 1000000000 / std::int64_t(player().format.rate));
        }
    }
    if (coreNeedsStandIn()) {
        coreStandInUpTo(now);
        next = std::min(next, coreStandInNextNs());
    }
    return next;
}

void idleUntil(std::int64_t untilNs) {
    std::int64_t now = webNowNs();
    webSleepUntil(std::min(untilNs, now + kIdlePollNs));
}

void closeDevice() {
    if (!we.open) return;
    {
        std::lock_guard<std::mutex> guard(we.songLock);
        we.rendererStop = true;
        we.rendering = false;
    }
    we.renderSignal.notify_all();
    if (we.renderer.joinable()) we.renderer.join();
    snv_sound_close();
    we.open = false;
}

bool openDevice() {
    shared.state.store(0);
    shared.latencyFrames.store(0);
    snv_sound_open(int(player().format.rate), &shared, kRingFrames);
    std::int64_t deadline = webNowNs() + kOpenTimeoutNs;
    while (shared.state.load() == 0 && webNowNs() < deadline) webSleepUntil(webNowNs() + 2000000);
    if (shared.state.load() != 1) {
        snv_sound_close();
        return false;
    }
    we.rendererStop = false;
    we.renderer = std::thread(renderLoop);
    we.open = true;
    return true;
}

}  // namespace

std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq,
                              std::uint8_t* dma) {
    closeDevice();
    std::uint8_t result = coreReadDriver(driverFile);
    if (result == 0 && !openDevice()) {
        engineCore.driverOpen = false;
        result = kDeviceDoesNotRespond;
    }
    coreTraceDriverResult(driverFile, offset, mixRate, bufferSize, basePort, irq, dma, result);
    return result;
}

std::uint8_t engineHasExpandedMemory() { return 0; }

void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    std::lock_guard<std::mutex> guard(we.songLock);
    coreLoadSong(handle, offset, loadStatus, header);
}

void engineBeginMixing(std::uint8_t, std::uint8_t) {
    if (!engineCore.driverOpen || engineCore.mixing) return;
    {
        std::lock_guard<std::mutex> guard(we.songLock);
        player().frame = 0;
        discardEvents();
        we.mixBase = shared.writeFrame.load();
        dropUnheard();
        we.rendering = true;
    }
    engineCore.mixing = true;
    we.lastRead = shared.readFrame.load();
    we.lastReadChangeNs = webNowNs();
    we.renderSignal.notify_all();
}

void enginePlay() {
    if (!engineCore.songLoaded) return;
    {
        // The silence rendered ahead since mixing began is never heard: the song starts now.
        std::lock_guard<std::mutex> guard(we.songLock);
        songStart(player());
        dropUnheard();
        we.songStartFrame.store(shared.writeFrame.load());
        discardEvents();
    }
    we.renderSignal.notify_all();
    coreResetReported();
    engineCore.songPlaying = true;
}

std::uint8_t engineSongPosition(std::uint8_t) {
    std::int64_t next = releaseHeard();
    // Read again within a millisecond: someone is spinning on the position; let the processor rest.
    std::int64_t now = webNowNs();
    if (now - we.lastPositionReadNs < kIdlePollNs) {
        idleUntil(next);
        releaseHeard();
    }
    we.lastPositionReadNs = webNowNs();
    return engineCore.position;
}

std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value) {
    std::int64_t next = releaseHeard();
    // A plain read of a silent meter is a poller waiting for a note: it can only read again, so
    // rest until the next event is heard. Never between a read and its set.
    if (value == 255 && channel < kGdmChannels && engineCore.meters[channel] == 0) {
        idleUntil(next);
        releaseHeard();
    }
    return coreChannelLevel(channel, value);
}

void engineHalt() {
    {
        std::lock_guard<std::mutex> guard(we.songLock);
        player().playing = false;
        dropUnheard();
    }
    engineCore.songPlaying = false;
    discardEvents();
}

void engineEndMixing() {
    if (!engineCore.mixing) return;
    {
        std::lock_guard<std::mutex> guard(we.songLock);
        we.rendering = false;
        dropUnheard();
    }
    engineCore.mixing = false;
    discardEvents();
}

void engineDropSong() {
    {
        std::lock_guard<std::mutex> guard(we.songLock);
        songDrop(player());
    }
    engineCore.songLoaded = false;
    engineCore.songPlaying = false;
}

void engineCloseDriver() {
    closeDevice();
    engineCore.driverOpen = false;
    coreResetReported();
}

extern "C" {

// For the page: frames the worklet has played (dropped ones included), the frame of that count at
// which the song last started, and the largest sample magnitude played.
EMSCRIPTEN_KEEPALIVE std::uint32_t webSoundPlayedFrames() { return shared.readFrame.load(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t webSoundSongStartFrame() { return we.songStartFrame.load(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t webSoundPeak() { return shared.peak.load(); }

}  // extern "C"
