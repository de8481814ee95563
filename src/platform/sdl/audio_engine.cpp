// SPDX-License-Identifier: MIT
// The sound device of the engine (openmpt/engine_device.h) in the window: SDL's audio device.
// The song is rendered on SDL's audio thread, and what it does reaches the program when its sound
// reaches the speakers, by the timing of the last callback. The audio device's lock is the song's.
//
// A callback serves its buffer from sound rendered ahead, and renders kAheadFrames at once when
// what is left falls short: the player takes about half the processor time rendering long runs
// that it takes for the same sound a buffer at a time, woken cold every 23 ms. What is rendered
// ahead is dropped whenever the song stops or starts, so that no call is heard late for it.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "../common/published_screen.h"
#include "../openmpt/engine_device.h"
#include "sound_server_latency.h"
#include "window_machine.h"

namespace {

// Longest rest of a poll: the device's silence is noticed and the stand-in song followed on time
// even when the last callback's timing says nothing can be heard for longer.
constexpr std::int64_t kLongestRestNs = 50000000;
constexpr int kAheadFrames = 32768;  // 743 ms at 44.1 kHz
constexpr int kPaceCallbacks = 31;   // 0.7 s of callbacks
// Every picture waits for the window's look, kLookAfterRetraceNs after a retrace: a note released
// a little before it is heard is still shown after its sound, by the look after it rather than a
// retrace later. Half the look: the server's answer is good to about a millisecond, and a picture
// before its sound is worse than one a millisecond late.
constexpr std::int64_t kHeardEarlyNs = kLookAfterRetraceNs / 2;
constexpr std::int64_t kRampWaitNs = 100000000;  // longest wait for the song's fade-out to be taken

struct SdlDevice {
    SDL_AudioDeviceID device = 0;
    // From a callback to the first frame it fills reaching the speakers, when the sound server does
    // not say (sound_server_latency.h): one buffer, as SDL's own drivers queue it.
    std::int64_t latencyNs = 0;
    std::int64_t mixingSinceNs = 0;

    // Sound rendered and not yet handed to SDL: `aheadCount` frames from frame `aheadStart` of
    // `ahead`. The audio thread's, and the program thread's under the device's lock.
    std::vector<std::int16_t> ahead;
    int aheadStart = 0;
    int aheadCount = 0;

    // The last callback: the first frame it handed over, how many, when it ran, and the frames
    // rendered by then. `generation` is odd while they change.
    std::atomic<std::uint32_t> generation{0};
    std::atomic<std::int64_t> callbackFrame{-1};
    std::atomic<std::int64_t> callbackNs{0};
    std::atomic<std::int32_t> callbackFrames{0};
    std::atomic<std::int64_t> renderedFrames{0};
    std::atomic<std::int64_t> pacedCallbackNs{0};  // when it would have run, had it not waited
    std::atomic<bool> rampAhead{false};            // the song's last frames fading out are still ahead
    std::atomic<std::int64_t> rampHandedNs{-1};    // when a callback handed them over

    // The audio thread's (reset under the device's lock): the frames handed to SDL, and the recent
    // callbacks' times less the time of the frames handed before them.
    std::int64_t handed = 0;
    std::int64_t paceOffsets[kPaceCallbacks] = {};
    int paceCount = 0;
    int rate = 44100;
};

SdlDevice sd;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Audio thread: SDL asks for the next buffer, which reaches the speakers after the one queued.
void SDLCALL fillBuffer(void*, Uint8* stream, int length) {
    std::int64_t now = steadyNs();
    // A callback comes when the device takes a buffer, late by however long this thread waited for
    // the processor, and at times early, when the server takes several at once. What is heard is
    // timed from the median of the recent callbacks, each carried on to now by the frames handed
    // over since, which neither kind moves far.
    sd.paceOffsets[sd.paceCount++ % kPaceCallbacks] = now - sd.handed * 1000000000 / sd.rate;
    int known = std::min(sd.paceCount, kPaceCallbacks);
    std::int64_t sorted[kPaceCallbacks];
    std::copy(sd.paceOffsets, sd.paceOffsets + known, sorted);
    std::nth_element(sorted, sorted + known / 2, sorted + known);
    std::int64_t paced = sorted[known / 2] + sd.handed * 1000000000 / sd.rate;
    sd.handed += length / 4;
    int frames = std::min(length / 4, kAheadFrames);
    if (sd.aheadCount < frames) {
        std::int16_t* ahead = sd.ahead.data();
        std::memmove(ahead, ahead + 2 * sd.aheadStart, std::size_t(sd.aheadCount) * 4);
        sd.aheadStart = 0;
        deviceRenderSong(ahead + 2 * sd.aheadCount, kAheadFrames);
        sd.aheadCount += kAheadFrames;
    }
    std::int64_t rendered = engineCore.player.frame;
    std::int64_t first = rendered - sd.aheadCount;
    std::memcpy(stream, sd.ahead.data() + 2 * sd.aheadStart, std::size_t(frames) * 4);
    std::memset(stream + frames * 4, 0, std::size_t(length - frames * 4));
    sd.aheadStart += frames;
    sd.aheadCount -= frames;
    if (sd.rampAhead.exchange(false)) sd.rampHandedNs.store(now);  // a ramp is shorter than a buffer
    sd.generation.fetch_add(1);
    sd.callbackFrame.store(first);
    sd.callbackNs.store(now);
    sd.pacedCallbackNs.store(paced);
    sd.callbackFrames.store(frames);
    sd.renderedFrames.store(rendered);
    sd.generation.fetch_add(1);
}

// Under the device's lock: what is rendered ahead is dropped; the next callback renders afresh.
// The frames dropped are skipped in the count, so the events keep their frames.
void dropAhead() {
    sd.aheadStart = 0;
    sd.aheadCount = 0;
    sd.rampAhead.store(false);
    sd.rampHandedNs.store(-1);
}

bool fadeOutPending() { return sd.rampAhead.load() || sd.rampHandedNs.load() >= 0; }

// The song's fade-out is handed over by the next callback, within a buffer's time, and heard a
// latency later (the sound server's, when it tells it, else a buffer's): closing before would cut
// what sounds off mid-wave. One buffer more for safety: on PulseAudio one buffer was enough and
// none was not. A device that no longer calls back is not waited for.
void awaitFadeOut() {
    std::int64_t until = steadyNs() + kRampWaitNs;
    while (sd.rampAhead.load() && SDL_GetAudioDeviceStatus(sd.device) == SDL_AUDIO_PLAYING && steadyNs() < until)
        SDL_Delay(1);
    std::int64_t handed = sd.rampHandedNs.exchange(-1);
    if (handed < 0) return;
    std::int64_t rampNs = std::int64_t(songStopRampFrames(engineCore.player.format)) * 1000000000 /
                          std::int64_t(engineCore.player.format.rate);
    std::int64_t serverNs = serverLatencyNs();
    std::int64_t latencyNs = serverNs >= 0 ? serverNs : sd.latencyNs;
    std::int64_t heardNs = std::min(until, handed + latencyNs + sd.latencyNs + rampNs);
    while (steadyNs() < heardNs) SDL_Delay(1);
}

}  // namespace

std::int64_t deviceNowNs() { return steadyNs(); }

bool deviceOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const DeviceFormat& format = engineCore.player.format;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = int(format.rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // About 23 ms a buffer at either rate: short enough to follow, long enough not to break up.
    want.samples = format.rate >= 44100 ? 1024 : 512;
    want.callback = fillBuffer;
    sd.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!sd.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A buffer filled now is heard after the one ahead of it (measured with the benchmark).
    sd.latencyNs = std::int64_t(have.samples) * 1000000000 / have.freq;
    sd.rate = have.freq;
    // What is left of a buffer (less than one callback's) and a new render.
    sd.ahead.assign(std::size_t(2 * 2 * kAheadFrames), 0);
    dropAhead();
    serverLatencyStart(SDL_GetCurrentAudioDriver());
    return true;
}

void deviceClose() {
    if (!sd.device) return;
    awaitFadeOut();
    // Closing waits until the device has taken what it holds, which a stalled device may never do:
    // a wait like any other, so the screen as it is now is shown during it.
    screenPublish();
    serverLatencyStop();
    SDL_CloseAudioDevice(sd.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sd.device = 0;
}

void deviceLockSong() {
    if (sd.device) SDL_LockAudioDevice(sd.device);
}
void deviceUnlockSong() {
    if (sd.device) SDL_UnlockAudioDevice(sd.device);
}

void deviceStartOutput() {
    deviceLockSong();
    dropAhead();
    sd.callbackFrame.store(-1);
    sd.paceCount = 0;
    deviceUnlockSong();
    sd.mixingSinceNs = steadyNs();
    SDL_PauseAudioDevice(sd.device, 0);
}

void deviceStopOutput() {
    // While the song's fade-out is still to be heard the device plays on (the fade-out, then the
    // silence after it) and deviceClose lets it be heard; the program goes on at once.
    if (fadeOutPending()) return;
    SDL_PauseAudioDevice(sd.device, 1);
    deviceLockSong();
    dropAhead();
    deviceUnlockSong();
}

// A pending fade-out stays: nothing but it and silence is ahead then.
void deviceDropUnheard() {
    if (!fadeOutPending()) dropAhead();
}

void deviceEndSound() {
    if (!sd.device) return;
    int ramp = songStopRampFrames(engineCore.player.format);
    if (sd.aheadCount < ramp) {
        std::int16_t* ahead = sd.ahead.data();
        std::memmove(ahead, ahead + 2 * sd.aheadStart, std::size_t(sd.aheadCount) * 4);
        sd.aheadStart = 0;
        deviceRenderSong(ahead + 2 * sd.aheadCount, ramp - sd.aheadCount);
    }
    sd.aheadCount = ramp;
    songRampDown(engineCore.player.format, sd.ahead.data() + 2 * sd.aheadStart, ramp);
    sd.rampAhead.store(true);
}
void deviceSongStarts() { dropAhead(); }

DeviceTiming deviceTiming(std::int64_t nowNs) {
    std::int64_t frame, ns, paced, rendered;
    std::int32_t frames;
    for (;;) {
        std::uint32_t g = sd.generation.load();
        frame = sd.callbackFrame.load();
        ns = sd.callbackNs.load();
        paced = sd.pacedCallbackNs.load();
        frames = sd.callbackFrames.load();
        rendered = sd.renderedFrames.load();
        if (!(g & 1) && sd.generation.load() == g) break;
    }
    DeviceTiming t{-1, -1, 0, nowNs, sd.mixingSinceNs, false};
    // SDL marks a removed device stopped and calls back no more.
    t.stopped = SDL_GetAudioDeviceStatus(sd.device) == SDL_AUDIO_STOPPED;
    if (frame < 0) return t;
    t.anchorFrame = frame;
    std::int64_t serverNs = serverLatencyNs();
    t.anchorNs = paced + (serverNs >= 0 ? serverNs : sd.latencyNs) - kHeardEarlyNs;
    t.heard = std::min(frame + (nowNs - t.anchorNs) * std::int64_t(engineCore.player.format.rate) / 1000000000,
                       frame + frames - 1);
    t.rendered = rendered;
    t.lastTakenNs = ns;
    return t;
}

std::int64_t deviceLatencyNs() { return sd.latencyNs; }

// A closed window or Ctrl-C ends the program from here.
void deviceRestUntil(std::int64_t untilNs) {
    windowCheckQuit();
    std::int64_t now = steadyNs();
    untilNs = std::min(untilNs, now + kLongestRestNs);
    if (untilNs > now) windowSleepUntil(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)));
}
