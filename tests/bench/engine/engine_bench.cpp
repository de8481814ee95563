// SPDX-License-Identifier: MIT
// snv_bench_engine: the engine on a real SDL audio device, measured. A click song plays one click
// on channel 4 a second; the program polls the channel as the counting sequence does. Reported:
// the offset between each click reaching the output and the program seeing its meter rise, and
// the share of one core that the polling run costs. Hand-run (see docs/testing.md).
//
// The reference for "played" is a device of the benchmark's own, independent of the engine's
// idea of its latency: SDL's disk audio driver writes into a pipe of one page, and a thread here
// drains the pipe as a sound card's converter does, 256 frames at a time on a steady clock of the
// device's rate, noting when each block left. A frame counts as played when its block was
// drained (plus its place in the block). What SDL holds before the pipe (its own buffer, the C
// library's file buffer) is thus measured, not assumed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/openmpt/gdm_builder.h"
#include "../../platform/sdl/engine_on_disk.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace {

constexpr double kRunSeconds = 20;
constexpr int kRowsPerClick = 8;  // 8 rows of 120 ms: a click every 0.96 s
const char kOutput[] = "bench-output.raw";

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<std::uint8_t> clickSong() {
    BuiltSong song;
    song.sampleVolumes = {64};
    std::vector<BuiltNote> pattern;
    for (int row = 0; row < 64; row += kRowsPerClick) pattern.push_back({row, 4, kNoteC4, 1, {{0x0C, 64}}});
    // A note cut after a tick keeps each click short, so that silence separates them.
    for (BuiltNote& n : pattern) n.effects.push_back({0x0E, 0xC1});
    song.patterns = {pattern};
    song.orders = {0};
    return buildGdm(song);
}

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;     // 16-bit stereo
constexpr int kBlockFrames = 256;  // what the device takes at once

// The device: every block drained from the pipe, with the time it left.
struct Block {
    std::int64_t ns;
    std::int64_t firstFrame;
};
std::vector<Block> blocks;
std::vector<std::int16_t> played;  // every sample drained, in order
std::atomic<std::int64_t> underruns{0};

void drainDevice() {
    int fd = open(kOutput, O_RDONLY);  // waits for SDL to open it for writing
    if (fd < 0) return;
    fcntl(fd, F_SETPIPE_SZ, 4096);  // the smallest pipe: a page
    std::vector<char> block(kBlockFrames * kFrameBytes);
    std::int64_t frame = 0;
    timespec next{};
    bool started = false;
    for (;;) {
        std::size_t got = 0;
        while (got < block.size()) {
            ssize_t n = read(fd, block.data() + got, block.size() - got);
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (got < block.size()) break;  // the writer closed the pipe
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (!started) {
            next = now;
            started = true;
        }
        std::int64_t due = std::int64_t(next.tv_sec) * 1000000000 + next.tv_nsec;
        std::int64_t at = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
        if (at > due + 1000000) {
            underruns.fetch_add(1);  // the data came late: the device's clock starts again from here
            next = now;
            due = at;
        }
        blocks.push_back({due, frame});
        const auto* samples = reinterpret_cast<const std::int16_t*>(block.data());
        played.insert(played.end(), samples, samples + kBlockFrames * 2);
        frame += kBlockFrames;
        std::int64_t following = due + std::int64_t(kBlockFrames) * 1000000000 / kRate;
        next.tv_sec = following / 1000000000;
        next.tv_nsec = following % 1000000000;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    close(fd);
}

// CPU time of the calling thread (the program's), or of the whole process.
double cpuSeconds(int who) {
    rusage u;
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int bench() {
    bool disk = std::string(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "") == "disk";
    std::thread device;
    if (disk) {
        mkfifo(kOutput, 0600);
        device = std::thread(drainDevice);
    }

    if (!openEngineWithSong(clickSong())) return 1;
    engineBeginMixing(8, 0);
    std::int64_t start = nowNs();
    double cpuStart = cpuSeconds(RUSAGE_THREAD), processStart = cpuSeconds(RUSAGE_SELF);
    enginePlay();

    std::vector<std::int64_t> seen;
    std::uint8_t last = 0;
    while (nowNs() - start < std::int64_t(kRunSeconds * 1e9)) {
        std::uint8_t q = engineChannelLevel(4, 255);
        if (q > last) seen.push_back(nowNs());
        last = engineChannelLevel(4, std::uint8_t(q - 1));
        if (q == 0 && last > 0) seen.push_back(nowNs());
    }
    double cpu = cpuSeconds(RUSAGE_THREAD) - cpuStart, process = cpuSeconds(RUSAGE_SELF) - processStart;
    double wall = double(nowNs() - start) / 1e9;
    engineHalt();
    engineEndMixing();
    engineDropSong();
    engineCloseDriver();  // closes the pipe, which ends the device's thread
    if (device.joinable()) device.join();

    std::printf(
        "polling run: %.1f s; the program's thread used %.1f%% of one core, the whole process %.1f%%\n"
        "(the process includes the window, SDL's audio thread and this benchmark's device)\n",
        wall, 100 * cpu / wall, 100 * process / wall);
    std::printf("clicks seen by the program: %zu\n", seen.size());
    if (!disk) {
        std::printf("(set SDL_AUDIODRIVER=disk to measure when each click is played)\n");
        return 0;
    }

    // The played sound: each click's first frame, and when the device took it.
    const std::int16_t* samples = played.data();
    std::int64_t frames = std::int64_t(played.size() / 2);
    std::vector<std::int64_t> onsets;
    std::int64_t quiet = 100000;
    for (std::int64_t f = 0; f < frames; ++f) {
        bool loud = std::abs(samples[2 * f]) > 256 || std::abs(samples[2 * f + 1]) > 256;
        if (loud && quiet > 2000) onsets.push_back(f);
        quiet = loud ? 0 : quiet + 1;
    }
    auto playedAt = [](std::int64_t frame) -> std::int64_t {
        std::size_t i = std::size_t(frame / kBlockFrames);
        if (i >= blocks.size()) return -1;
        return blocks[i].ns + (frame - blocks[i].firstFrame) * 1000000000 / kRate;
    };
    std::printf("the device drained %zu blocks of %d frames; %lld times the data came late\n", blocks.size(),
                kBlockFrames, static_cast<long long>(underruns.load()));
    std::vector<double> offsets;
    for (std::int64_t onset : onsets) {
        std::int64_t played = playedAt(onset);
        if (played < 0) continue;
        std::int64_t best = -1;
        for (std::int64_t s : seen)
            if (best < 0 || std::llabs(s - played) < std::llabs(best - played)) best = s;
        if (best >= 0 && std::llabs(best - played) < 400000000) offsets.push_back(double(best - played) / 1e6);
    }
    if (offsets.empty()) {
        std::printf("no click found in %s\n", kOutput);
        return 1;
    }
    std::printf("seen minus played, click by click (ms):");
    for (double o : offsets) std::printf(" %+.1f", o);
    std::printf("\n");
    double sum = 0, worst = 0;
    for (double o : offsets) {
        sum += o;
        worst = std::max(worst, std::abs(o));
    }
    std::printf("clicks played: %zu; seen minus played: mean %+.2f ms, worst %.2f ms (target: within 14.3 ms)\n",
                offsets.size(), sum / double(offsets.size()), worst);
    return 0;
}

// The window machine keeps the last screen of a run that ended well until a key; a benchmark
// has nothing to show, so it leaves at once.
int benchAndLeave() {
    int status = bench();
    std::fflush(stdout);
    _exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    const char* folder = enterEngineFolder();
    if (!folder) return 1;
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kOutput, 1);
    setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    std::printf("working in %s, audio driver %s\n", folder, std::getenv("SDL_AUDIODRIVER"));
    return platformStart(argc, argv, benchAndLeave);
}
