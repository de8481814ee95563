// SPDX-License-Identifier: MIT
// The sound device of the engine (openmpt/engine_device.h) in a web page: a thread of ours renders
// the song into a ring in the shared memory, the page's audio worklet plays the ring at the
// device's rate and counts the frames it has taken, and what the song does reaches the program
// when the page's clock of the sound says its frame is heard by the animation frame that will show
// it. The song's lock is taken by the render thread while it renders and by the rare calls that
// change the song.
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "../openmpt/engine_device.h"
#include "page_clock.h"
#include "web_machine.h"

extern "C" {
// The page's side (web_library.js): opens an audio context at `rate` with the worklet reading the
// ring described at `shared`, and sets shared->state to 1 (playing) or -1 (no audio); closes it.
void snv_sound_open(int rate, void* shared, int ringFrames);
void snv_sound_close();
}

namespace {

constexpr int kRingFrames = 16384;            // 370 ms at 44.1 kHz
constexpr std::uint32_t kAheadFrames = 8192;  // rendered ahead of the worklet, 186 ms at 44.1 kHz
constexpr int kRenderFrames = 256;
constexpr std::uint32_t kWorkletQuantum = 128;     // frames the worklet takes at a time
constexpr std::uint32_t kLongestRampFrames = 256;  // songStopRampFrames at 48 kHz: 240
// The render thread's rest between two fills: the worklet takes about a quarter of what is ahead
// meanwhile, and the player renders it again in one run, which costs it far less processor time
// than a little every few milliseconds.
constexpr std::int64_t kRenderRestNs = 46000000;
// Longest rest of a poll: what is heard is known only from the worklet's count as read at a poll.
constexpr std::int64_t kLongestRestNs = 1000000;
constexpr std::int64_t kOpenTimeoutNs = 5000000000;
constexpr std::int64_t kFadeWaitNs = 100000000;  // longest wait for the worklet to play the fade-out

// A note may be released this long before it is heard: half the early side of what a viewer
// takes for the same moment (2 ms), so that its picture can come on the frame just after it.
constexpr std::int32_t kHeardEarlyUs = 1000;
// The page's clock is taken as gone when it has not been set for this long (a background tab):
// notes are then released by the worklet's count alone, so that the scenes go on.
constexpr std::int32_t kPageClockStaleUs = 200000;

// Shared with the worklet and the page, which read and write it with Atomics at these offsets
// (web_library.js, sound_worklet.js, page.js): twenty 32-bit words, then the ring of 16-bit stereo
// frames. Times are the page's clock (performance.now()) in microseconds, modulo 2^32.
struct SoundShared {
    std::atomic<std::int32_t> state;             // 0 opening, 1 playing, -1 no audio (page)
    std::atomic<std::uint32_t> writeFrame;       // frames written into the ring (render thread)
    std::atomic<std::uint32_t> readFrame;        // frames the worklet has taken (worklet)
    std::atomic<std::uint32_t> skipTo;           // the worklet jumps its read here when it is ahead
    std::atomic<std::int32_t> latencyFrames;     // from a frame taken to it being heard, about (page)
    std::atomic<std::uint32_t> peak;             // the largest sample magnitude played (worklet)
    std::atomic<std::int32_t> contextMinusRing;  // the audio context's frame of a ring frame (worklet)
    std::atomic<std::int32_t> contextSince;      // the context's frame from which that holds (worklet)
    std::atomic<std::int32_t> contextRendered;   // the context's frames rendered (worklet)
    // The page's clock of the sound and of its animation frames, written under `clockSerial`
    // (odd while it is being written).
    std::atomic<std::int32_t> clockSerial;
    std::atomic<std::uint32_t> heardFrame;  // the ring frame heard at heardUs
    std::atomic<std::int32_t> heardUs;
    std::atomic<std::int32_t> frameUs;     // when an animation frame was shown
    std::atomic<std::int32_t> intervalUs;  // between two of them; 0 when not known
    std::atomic<std::int32_t> polledUs;    // the frame for which the page last took a picture
    std::atomic<std::int32_t> leadUs;      // how long before a frame the page takes its picture
    // The worklet's rendering, smoothed (program): context frame renderedFrame was rendered at
    // renderedUs, written under `renderedSerial`.
    std::atomic<std::int32_t> renderedSerial;
    std::atomic<std::int32_t> renderedFrame;
    std::atomic<std::int32_t> renderedUs;
    std::atomic<std::int32_t> spare;  // keeps the ring at byte 80
    std::int16_t ring[kRingFrames * 2];
};
static_assert(sizeof(std::atomic<std::uint32_t>) == 4);
static_assert(offsetof(SoundShared, ring) == 80);

alignas(16) SoundShared shared;

struct WebEngine {
    std::mutex songLock;  // the player, while rendering or changing the song
    std::condition_variable renderSignal;
    std::thread renderer;
    bool rendererStop = false;                     // guarded by songLock
    bool rendering = false;                        // guarded by songLock: mixing, as the render thread sees it
    std::uint32_t mixBase = 0;                     // ring frame of the mixing's frame 0
    std::atomic<std::uint32_t> songStartFrame{0};  // ring frame where the song last started
    bool open = false;

    RenderedSmoother rendered;  // program thread

    bool fading = false;         // program thread: the song's fade-out is in the ring up to
    std::uint32_t fadeEnd = 0;   // this frame, and only silence after it
    std::uint32_t lastRead = 0;  // the worklet's count as last seen changing, and when
    std::int64_t lastReadChangeNs = 0;
};

WebEngine we;

// Render thread: keeps the ring kAheadFrames ahead of the worklet while mixing.
void renderLoop() {
    std::int16_t chunk[kRenderFrames * 2];
    std::unique_lock<std::mutex> lock(we.songLock);
    while (!we.rendererStop) {
        while (we.rendering) {
            std::uint32_t write = shared.writeFrame.load();
            std::uint32_t read = shared.readFrame.load();
            std::uint32_t skip = shared.skipTo.load();
            if (std::int32_t(skip - read) > 0) read = skip;  // the worklet jumps there at its next take
            if (write - read >= kAheadFrames) break;
            deviceRenderSong(chunk, kRenderFrames);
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

// Drops what was rendered but not heard; the worklet jumps to the ring's end. Not while the
// song's fade-out is still to be heard: nothing but silence follows it.
void skipUnheard() {
    if (!we.fading) shared.skipTo.store(shared.writeFrame.load());
}

}  // namespace

std::int64_t deviceNowNs() { return webNowNs(); }

bool deviceOpen() {
    shared.state.store(0);
    shared.latencyFrames.store(0);
    shared.clockSerial.store(0);
    shared.renderedSerial.store(0);
    we.rendered.reset();
    snv_sound_open(int(engineCore.player.format.rate), &shared, kRingFrames);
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

void deviceClose() {
    if (!we.open) return;
    // The song's fade-out is a few milliseconds ahead of what is heard: closing the sound before
    // it has been heard would cut what sounds off mid-wave. A page that closed its audio is not
    // waited for.
    std::int64_t until = webNowNs() + kFadeWaitNs;
    auto heard = [] { return shared.readFrame.load() - std::uint32_t(shared.latencyFrames.load()); };
    while (we.fading && std::int32_t(heard() - we.fadeEnd) < 0 && shared.state.load() == 1 && webNowNs() < until)
        webSleepUntil(webNowNs() + 1000000);
    we.fading = false;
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

void deviceLockSong() { we.songLock.lock(); }
void deviceUnlockSong() { we.songLock.unlock(); }

void deviceStartOutput() {
    {
        std::lock_guard<std::mutex> guard(we.songLock);
        we.mixBase = shared.writeFrame.load();
        we.fading = false;
        skipUnheard();
        we.rendering = true;
    }
    we.lastRead = shared.readFrame.load();
    we.lastReadChangeNs = webNowNs();
    we.renderSignal.notify_all();
}

void deviceStopOutput() {
    std::lock_guard<std::mutex> guard(we.songLock);
    we.rendering = false;
    skipUnheard();
}

void deviceDropUnheard() { skipUnheard(); }

void deviceEndSound() {
    if (!we.open) return;
    std::uint32_t write = shared.writeFrame.load();
    std::uint32_t read = shared.readFrame.load();
    std::uint32_t skip = shared.skipTo.load();
    if (std::int32_t(skip - read) > 0 && skip - read <= write - read) read = skip;
    // The worklet may be taking a quantum as this runs: the fade begins after the next one, and
    // everything after it becomes silence. The ring is never more than half full, so the worklet
    // plays these frames after this write.
    std::uint32_t from = write - read > 2 * kWorkletQuantum ? read + 2 * kWorkletQuantum : write;
    std::uint32_t ramp = std::min(std::uint32_t(songStopRampFrames(engineCore.player.format)), write - from);
    ramp = std::min(ramp, kLongestRampFrames);
    std::int16_t faded[2 * kLongestRampFrames];
    for (std::uint32_t i = 0; i < ramp; ++i) {
        std::size_t at = std::size_t((from + i) % kRingFrames) * 2;
        faded[2 * i] = shared.ring[at];
        faded[2 * i + 1] = shared.ring[at + 1];
    }
    songRampDown(engineCore.player.format, faded, int(ramp));
    for (std::uint32_t f = from; f != write; ++f) {
        std::size_t at = std::size_t(f % kRingFrames) * 2;
        bool inRamp = f - from < ramp;
        shared.ring[at] = inRamp ? faded[2 * (f - from)] : 0;
        shared.ring[at + 1] = inRamp ? faded[2 * (f - from) + 1] : 0;
    }
    // Those frames were given to the worklet before: giving the ring's end again orders these
    // writes before the worklet's reads of them, which come after its next look at the end.
    shared.writeFrame.store(write);
    we.fading = true;
    we.fadeEnd = from + ramp;
}

void deviceSongStarts() {
    we.fading = false;
    skipUnheard();
    we.songStartFrame.store(shared.writeFrame.load());
    we.renderSignal.notify_all();
}

namespace {

// The page's clock as one consistent reading; false while the page has set none.
bool readPageClock(PageClock* c) {
    for (int tries = 0; tries < 8; ++tries) {
        std::int32_t serial = shared.clockSerial.load();
        if (serial & 1) continue;
        *c = PageClock{shared.heardFrame.load(), shared.heardUs.load(),  shared.frameUs.load(),
                       shared.intervalUs.load(), shared.polledUs.load(), shared.leadUs.load()};
        if (shared.clockSerial.load() == serial) return serial != 0;
    }
    return false;
}

// The worklet's rendering, smoothed, for the page (where the browser's own timestamp is no good,
// the page times the sound from it): the program thread looks far more often than the page, which
// looks once a frame and would see some of the rendering's steps late.
void noteRendered(std::int64_t nowUs) {
    std::int32_t rendered = shared.contextRendered.load();
    if (rendered == 0) return;
    double smoothed = we.rendered.note(rendered, nowUs, double(engineCore.player.format.rate));
    std::uint32_t serial = std::uint32_t(shared.renderedSerial.load());
    shared.renderedSerial.store(std::int32_t(serial + 1));
    shared.renderedFrame.store(std::int32_t(std::int64_t(std::llround(smoothed))));
    shared.renderedUs.store(std::int32_t(std::uint32_t(nowUs)));
    shared.renderedSerial.store(std::int32_t(serial + 2));
}

}  // namespace

DeviceTiming deviceTiming(std::int64_t nowNs) {
    std::uint32_t read = shared.readFrame.load();
    if (read != we.lastRead) {
        we.lastRead = read;
        we.lastReadChangeNs = nowNs;
    }
    std::int64_t taken = std::int64_t(std::uint32_t(read - we.mixBase));
    std::int64_t heard = taken - shared.latencyFrames.load() - 1;
    std::int64_t pageNowUs = std::int64_t(emscripten_get_now() * 1000);
    noteRendered(pageNowUs);
    PageClock c;
    std::int32_t nowUs = std::int32_t(std::uint32_t(pageNowUs));
    if (readPageClock(&c)) {
        if (pageUsBetween(c.heardUs, nowUs) < kPageClockStaleUs) {
            std::int64_t untilUs =
                std::int64_t(pageUsBetween(c.heardUs, nowUs)) + pageShowingInUs(c, nowUs) + kHeardEarlyUs;
            std::int64_t heardRing = std::int64_t(std::int32_t(c.heardFrame - we.mixBase)) +
                                     untilUs * std::int64_t(engineCore.player.format.rate) / 1000000;
            heard = std::min(heardRing - 1, taken - 1);
        }
    } else if (taken < std::int64_t(engineCore.player.format.rate) * kPageClockStaleUs / 1000000) {
        // The page sets its clock at its first take after the worklet has begun: until then
        // nothing is taken as heard (the browser's latency is not known yet; Chromium gives its
        // outputLatency as 0 at first), unless the page does not come.
        heard = -1;
    }
    std::int64_t rendered = std::int64_t(std::uint32_t(shared.writeFrame.load() - we.mixBase));
    // The page closed its audio (shared.state -1): a worklet that has stopped taking sound, or a
    // page in a background tab, is told by the silence.
    return DeviceTiming{heard, rendered, heard, nowNs, we.lastReadChangeNs, shared.state.load() < 0};
}

std::int64_t deviceLatencyNs() {
    return std::int64_t(shared.latencyFrames.load()) * 1000000000 / std::int64_t(engineCore.player.format.rate);
}

void deviceRestUntil(std::int64_t untilNs) { webSleepUntil(std::min(untilNs, webNowNs() + kLongestRestNs)); }

extern "C" {

// For the page: frames the worklet has played (dropped ones included), the frame of that count at
// which the song last started, and the largest sample magnitude played.
EMSCRIPTEN_KEEPALIVE std::uint32_t webSoundPlayedFrames() { return shared.readFrame.load(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t webSoundSongStartFrame() { return we.songStartFrame.load(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t webSoundPeak() { return shared.peak.load(); }

}  // extern "C"
