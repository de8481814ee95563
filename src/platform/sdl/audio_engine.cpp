// The engine of engine.h on a real sound device through SDL: the song is rendered on SDL's audio
// thread, and what it does reaches the program when its sound reaches the speakers. The program
// thread and the audio thread share a lock-free event ring and the timing of the last callback;
// the audio device's lock is taken only by the rare calls that change the song.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "../common/published_screen.h"
#include "../engine.h"
#include "../openmpt/engine_core.h"
#include "../trace.h"
#include "window_machine.h"

namespace {

constexpr std::uint8_t kDeviceDoesNotRespond = 6;
constexpr std::size_t kRingSize = 1 << 16;   // events; minutes of a busy song between two polls
constexpr std::int64_t kIdlePollNs = 1000000; // sleep of a poll that finds nothing new, before any sound
// Longest rest of a poll: the device's silence is noticed and the stand-in song followed on time
// even when the last callback's timing says nothing can be heard for longer.
constexpr std::int64_t kLongestRestNs = 50000000;
// SDL calls back every ~23 ms; a device silent for this long has gone (unplugged, or its output
// no longer drains), and the song it was playing can no longer pace the program.
constexpr std::int64_t kDeviceGoneNs = 1000000000;
constexpr std::int64_t kAwakeGapNs = 500000000;  // polls further apart (a scene step is 215 ms) were no wait

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct WindowEngine {
    SDL_AudioDeviceID device = 0;
    std::int64_t latencyNs = 0;  // from a callback to the first frame it fills reaching the speakers

    // Events, written by the audio thread at `head`, taken by the program thread at `tail`.
    EngineEvent ring[kRingSize];
    std::atomic<std::uint64_t> head{0};
    std::atomic<std::uint64_t> tail{0};
    std::atomic<std::uint64_t> dropped{0};

    // The last callback: its first frame and when it ran. `generation` is odd while it changes.
    std::atomic<std::uint32_t> generation{0};
    std::atomic<std::int64_t> callbackFrame{-1};
    std::atomic<std::int64_t> callbackNs{0};
    std::atomic<std::int32_t> callbackFrames{0};

    std::int64_t lastPositionReadNs = 0;
    std::int64_t mixingSinceNs = 0;
    std::int64_t lastReleaseNs = 0;
    std::int64_t awakeSinceNs = 0;
};

WindowEngine we;

SongPlayer& player() { return engineCore.player; }

// Audio thread: keeps an event for the program; a full ring drops it (the program polls far
// more often than that).
void pushEvent(void*, const EngineEvent& event) {
    std::uint64_t h = we.head.load(std::memory_order_relaxed);
    if (h - we.tail.load(std::memory_order_acquire) >= kRingSize) {
        we.dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    we.ring[h % kRingSize] = event;
    we.head.store(h + 1, std::memory_order_release);
}

// Audio thread: SDL asks for the next buffer, which reaches the speakers after the one queued.
void SDLCALL fillBuffer(void*, Uint8* stream, int length) {
    std::int64_t now = steadyNs();
    std::int64_t first = player().frame;
    int frames = length / 4;
    songRender(player(), reinterpret_cast<std::int16_t*>(stream), frames, EngineEventSink{pushEvent, nullptr});
    we.generation.fetch_add(1);
    we.callbackFrame.store(first);
    we.callbackNs.store(now);
    we.callbackFrames.store(frames);
    we.generation.fetch_add(1);
}

struct CallbackTiming {
    std::int64_t frame;  // -1 before the first callback
    std::int64_t ns;
    std::int32_t frames;
};

CallbackTiming lastCallback() {
    for (;;) {
        std::uint32_t g = we.generation.load();
        CallbackTiming t{we.callbackFrame.load(), we.callbackNs.load(), we.callbackFrames.load()};
        if (!(g & 1) && we.generation.load() == g) return t;
    }
}

// The last frame that has reached the speakers at `ns`, by the timing of the last callback.
std::int64_t frameHeardAt(std::int64_t ns, const CallbackTiming& t) {
    if (t.frame < 0) return -1;
    std::int64_t f = t.frame + (ns - t.ns - we.latencyNs) * std::int64_t(player().format.rate) / 1000000000;
    return std::min(f, t.frame + t.frames - 1);
}

std::int64_t nsOfFrame(std::int64_t frame, const CallbackTiming& t) {
    return t.ns + we.latencyNs + (frame - t.frame) * 1000000000 / std::int64_t(player().format.rate);
}

// Program thread: forgets the events not yet heard (the song stopped).
void discardEvents() { we.tail.store(we.head.load(std::memory_order_acquire), std::memory_order_release); }

// Program thread: true when the device stopped playing while mixing (SDL marks a removed device
// stopped and calls back no more) or has not called back for kDeviceGoneNs.
// The silence is counted only while the program itself was awake and polling, so a process that
// was stopped or suspended for a while does not take its own pause for the device's.
bool deviceGone(const CallbackTiming& t, std::int64_t now) {
    if (now - we.lastReleaseNs > kAwakeGapNs) we.awakeSinceNs = now;
    we.lastReleaseNs = now;
    if (SDL_GetAudioDeviceStatus(we.device) == SDL_AUDIO_STOPPED) return true;
    std::int64_t lastSound = t.frame < 0 ? we.mixingSinceNs : t.ns;
    return now - std::max(lastSound, we.awakeSinceNs) > kDeviceGoneNs;
}

// Program thread: applies what has been heard by now; returns when the next event is due: the
// next one rendered, or, when all rendered ones are heard, the first frame that the next callback
// will render (no event can be heard earlier). Before any callback, now + kIdlePollNs.
std::int64_t releaseHeard() {
    std::int64_t now = steadyNs();
    std::int64_t next = now + kIdlePollNs;
    if (engineCore.mixing && deviceGone(lastCallback(), now)) {
        // Nothing more will be heard: the silent stand-in song takes over, so the scenes end.
        traceEvent("engine deviceGone");
        SDL_PauseAudioDevice(we.device, 1);  // should it come back, it stays quiet rather than out of step
        engineCore.mixing = false;
        discardEvents();
    }
    if (engineCore.mixing) {
        CallbackTiming t = lastCallback();
        std::int64_t heard = frameHeardAt(now, t);
        std::uint64_t tail = we.tail.load(std::memory_order_relaxed);
        std::uint64_t head = we.head.load(std::memory_order_acquire);
        while (tail != head && we.ring[tail % kRingSize].frame <= heard) {
            coreApplyHeard(we.ring[tail % kRingSize]);
            ++tail;
        }
        we.tail.store(tail, std::memory_order_release);
        if (tail != head) next = nsOfFrame(we.ring[tail % kRingSize].frame, t);
        else if (t.frame >= 0) next = std::max(next, nsOfFrame(t.frame + t.frames, t));
    }
    if (coreNeedsStandIn()) {
        coreStandInUpTo(now);
        next = std::min(next, coreStandInNextNs());
    }
    return next;
}


// Gives the processor away until `untilNs` (at most kLongestRestNs from now); a closed window or
// Ctrl-C ends the program from here.
void idleUntil(std::int64_t untilNs) {
    windowCheckQuit();
    std::int64_t now = steadyNs();
    untilNs = std::min(untilNs, now + kLongestRestNs);
    if (untilNs > now)
        windowSleepUntil(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)));
}

void lockSong() {
    if (we.device) SDL_LockAudioDevice(we.device);
}
void unlockSong() {
    if (we.device) SDL_UnlockAudioDevice(we.device);
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = int(player().format.rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // About 23 ms a buffer at either rate: short enough to follow, long enough not to break up.
    want.samples = player().format.rate >= 44100 ? 1024 : 512;
    want.callback = fillBuffer;
    we.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!we.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A buffer filled now is heard after the one ahead of it (measured with the benchmark).
    we.latencyNs = std::int64_t(have.samples) * 1000000000 / have.freq;
    return true;
}

void closeDevice() {
    if (!we.device) return;
    // Closing waits until the device has taken what it holds, which a stalled device may never do:
    // a wait like any other, so the screen as it is now is shown during it.
    screenPublish();
    SDL_CloseAudioDevice(we.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    we.device = 0;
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

std::uint8_t engineHasExpandedMemory() {
    traceEvent("engine hasExpandedMemory -> 0");
    return 0;
}

void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header) {
    lockSong();
    coreLoadSong(handle, offset, loadStatus, header);
    unlockSong();
}

void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved) {
    traceEvent("engine beginMixing %u %u", unsigned(channels), unsigned(reserved));
    if (!engineCore.driverOpen || engineCore.mixing) return;
    lockSong();
    player().frame = 0;
    we.callbackFrame.store(-1);
    discardEvents();
    engineCore.mixing = true;
    we.mixingSinceNs = steadyNs();
    unlockSong();
    SDL_PauseAudioDevice(we.device, 0);
}

void enginePlay() {
    traceEvent("engine play");
    if (!engineCore.songLoaded) return;
    lockSong();
    songStart(player());
    unlockSong();
    coreResetReported();
    engineCore.songPlaying = true;
}

std::uint8_t engineSongPosition(std::uint8_t) {
    std::int64_t next = releaseHeard();
    // Read again within a millisecond: someone is spinning on the position; let the processor rest.
    std::int64_t now = steadyNs();
    if (now - we.lastPositionReadNs < kIdlePollNs) {
        idleUntil(next);
        releaseHeard();
    }
    we.lastPositionReadNs = steadyNs();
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
    traceEvent("engine halt");
    lockSong();
    player().playing = false;
    unlockSong();
    engineCore.songPlaying = false;
    discardEvents();
}

void engineEndMixing() {
    traceEvent("engine endMixing");
    if (!engineCore.mixing) return;
    SDL_PauseAudioDevice(we.device, 1);
    engineCore.mixing = false;
    discardEvents();
}

void engineDropSong() {
    traceEvent("engine dropSong");
    lockSong();
    songDrop(player());
    unlockSong();
    engineCore.songLoaded = false;
    engineCore.songPlaying = false;
}

void engineCloseDriver() {
    traceEvent("engine closeDriver");
    closeDevice();
    engineCore.driverOpen = false;
    coreResetReported();
}
