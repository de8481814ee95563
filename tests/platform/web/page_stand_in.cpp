// SPDX-License-Identifier: MIT
// The page's side of the web backend on the desktop, in place of web_library.js and
// sound_worklet.js: the same calls, answered from threads of their own as the page answers them
// from its thread and its audio worklet, with the shared block read and written atomically.
#include "page_stand_in.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kQuantumFrames = 128;  // what a worklet takes per call
constexpr std::int32_t kLatencyFrames = 512;

std::mutex pageLock;
std::condition_variable pageSignal;
bool ready = false;  // guarded by pageLock
int endedStatus = -1;

std::thread worklet;
std::atomic<bool> workletStop{false};
std::vector<std::int16_t> played;  // the worklet thread's while the sound is open

// The block's words (audio_engine.cpp, sound_worklet.js): 0 state, 1 frames written, 2 frames
// taken, 3 skip-to frame, 4 latency, 5 peak, then the worklet's and the page's clocks; the ring
// follows at byte 80.
void playRing(void* shared, int rate, int ringFrames) {
    auto* words = static_cast<std::atomic<std::int32_t>*>(shared);
    const std::int16_t* ring = reinterpret_cast<const std::int16_t*>(static_cast<char*>(shared) + 80);
    const auto quantum = std::chrono::nanoseconds(std::int64_t(kQuantumFrames) * 1000000000 / rate);
    auto next = std::chrono::steady_clock::now();
    while (!workletStop.load()) {
        std::int32_t read = words[2].load();
        std::int32_t written = words[1].load();
        std::int32_t skipAhead = words[3].load() - read;
        if (skipAhead > 0 && skipAhead <= written - read) read += skipAhead;
        std::int32_t n = std::min(kQuantumFrames, std::max(0, written - read));
        std::int32_t peak = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            std::size_t at = std::size_t(std::uint32_t(read + i) % std::uint32_t(ringFrames)) * 2;
            peak = std::max({peak, std::abs(std::int32_t(ring[at])), std::abs(std::int32_t(ring[at + 1]))});
            played.insert(played.end(), {ring[at], ring[at + 1]});
        }
        words[2].store(read + n);
        if (peak > words[5].load()) words[5].store(peak);
        next += quantum;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

extern "C" {

void snv_page_ready() {
    {
        std::lock_guard<std::mutex> guard(pageLock);
        ready = true;
    }
    pageSignal.notify_all();
}

void snv_page_ended(int status) {
    {
        std::lock_guard<std::mutex> guard(pageLock);
        endedStatus = status;
    }
    pageSignal.notify_all();
}

// The run's trace, asked for by no run here.
void snv_page_trace(const char*, int) {}

void snv_sound_open(int rate, void* shared, int ringFrames) {
    workletStop.store(false);
    worklet = std::thread([=] {
        auto* words = static_cast<std::atomic<std::int32_t>*>(shared);
        words[4].store(kLatencyFrames);
        words[0].store(1);
        playRing(shared, rate, ringFrames);
    });
}

void snv_sound_close() {
    workletStop.store(true);
    if (worklet.joinable()) worklet.join();
}

}  // extern "C"

bool pageWaitReady(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(pageLock);
    return pageSignal.wait_for(lock, limit, [] { return ready; });
}

bool pageEnded(int* status) {
    std::lock_guard<std::mutex> guard(pageLock);
    *status = endedStatus;
    return endedStatus >= 0;
}

const std::vector<std::int16_t>& pagePlayedSound() { return played; }
