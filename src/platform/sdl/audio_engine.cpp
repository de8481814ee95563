// The sound device of the engine (openmpt/engine_device.h) in the window: SDL's audio device.
// The song is rendered on SDL's audio thread, and what it does reaches the program when its sound
// reaches the speakers, by the timing of the last callback. The audio device's lock is the song's.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "../common/published_screen.h"
#include "../openmpt/engine_device.h"
#include "window_machine.h"

namespace {

// Longest rest of a poll: the device's silence is noticed and the stand-in song followed on time
// even when the last callback's timing says nothing can be heard for longer.
constexpr std::int64_t kLongestRestNs = 50000000;

struct SdlDevice {
    SDL_AudioDeviceID device = 0;
    std::int64_t latencyNs = 0;  // from a callback to the first frame it fills reaching the speakers
    std::int64_t mixingSinceNs = 0;

    // The last callback: its first frame and when it ran. `generation` is odd while it changes.
    std::atomic<std::uint32_t> generation{0};
    std::atomic<std::int64_t> callbackFrame{-1};
    std::atomic<std::int64_t> callbackNs{0};
    std::atomic<std::int32_t> callbackFrames{0};
};

SdlDevice sd;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Audio thread: SDL asks for the next buffer, which reaches the speakers after the one queued.
void SDLCALL fillBuffer(void*, Uint8* stream, int length) {
    std::int64_t now = steadyNs();
    std::int64_t first = engineCore.player.frame;
    int frames = length / 4;
    deviceRenderSong(reinterpret_cast<std::int16_t*>(stream), frames);
    sd.generation.fetch_add(1);
    sd.callbackFrame.store(first);
    sd.callbackNs.store(now);
    sd.callbackFrames.store(frames);
    sd.generation.fetch_add(1);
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
    return true;
}

void deviceClose() {
    if (!sd.device) return;
    // Closing waits until the device has taken what it holds, which a stalled device may never do:
    // a wait like any other, so the screen as it is now is shown during it.
    screenPublish();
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
    sd.callbackFrame.store(-1);
    sd.mixingSinceNs = steadyNs();
    SDL_PauseAudioDevice(sd.device, 0);
}

void deviceStopOutput() { SDL_PauseAudioDevice(sd.device, 1); }

// Each callback renders what it hands over: nothing is rendered ahead.
void deviceDropUnheard() {}
void deviceSongStarts() {}

DeviceTiming deviceTiming(std::int64_t nowNs) {
    std::int64_t frame, ns;
    std::int32_t frames;
    for (;;) {
        std::uint32_t g = sd.generation.load();
        frame = sd.callbackFrame.load();
        ns = sd.callbackNs.load();
        frames = sd.callbackFrames.load();
        if (!(g & 1) && sd.generation.load() == g) break;
    }
    DeviceTiming t{-1, -1, 0, nowNs, sd.mixingSinceNs, false};
    // SDL marks a removed device stopped and calls back no more.
    t.stopped = SDL_GetAudioDeviceStatus(sd.device) == SDL_AUDIO_STOPPED;
    if (frame < 0) return t;
    t.anchorFrame = frame;
    t.anchorNs = ns + sd.latencyNs;
    t.heard = std::min(frame + (nowNs - t.anchorNs) * std::int64_t(engineCore.player.format.rate) / 1000000000,
                       frame + frames - 1);
    t.rendered = frame + frames;
    t.lastTakenNs = ns;
    return t;
}

// A closed window or Ctrl-C ends the program from here.
void deviceRestUntil(std::int64_t untilNs) {
    windowCheckQuit();
    std::int64_t now = steadyNs();
    untilNs = std::min(untilNs, now + kLongestRestNs);
    if (untilNs > now)
        windowSleepUntil(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)));
}
