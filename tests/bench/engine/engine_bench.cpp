// snv_bench_engine: the engine on a real SDL audio device, measured. A click song plays one click
// on channel 4 a second; the program polls the channel as the counting sequence does. Reported:
// the offset between each click reaching the output and the program seeing its meter rise, and
// the share of one core that the polling run costs. Hand-run (see docs/testing.md); by default SDL's
// disk audio driver is the output, so that when each frame is played can be read back.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../../engine/gdm_builder.h"
#include "platform/engine.h"
#include "platform/openmpt/driver_file.h"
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

// When the output file reached each size: the disk driver writes a buffer as it is played.
struct Growth {
    std::int64_t ns;
    std::int64_t bytes;
};
std::vector<Growth> growth;
std::atomic<bool> watching{true};

void watchOutput() {
    std::int64_t last = -1;
    while (watching.load()) {
        struct stat st;
        if (stat(kOutput, &st) == 0 && st.st_size != last) {
            last = st.st_size;
            growth.push_back({nowNs(), last});
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// CPU time of the calling thread (the program's), or of the whole process.
double cpuSeconds(int who) {
    rusage u;
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int bench() {
    std::ofstream("SB16.MSE", std::ios::binary).write(
        reinterpret_cast<const char*>(driverFileBytes("Sound Blaster 16", {44100, 16, 2}).data()), kDriverFileSize);
    std::vector<std::uint8_t> song = clickSong();
    std::ofstream("click.gdm", std::ios::binary).write(reinterpret_cast<const char*>(song.data()),
                                                       std::streamsize(song.size()));
    bool disk = std::string(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "") == "disk";
    std::thread watcher;
    if (disk) watcher = std::thread(watchOutput);

    std::uint16_t port = 0x220;
    std::uint8_t irq = 5, dma = 1;
    std::uint8_t result = engineOpenDriver("SB16.MSE", 0, 45, 4096, &port, &irq, &dma);
    if (result != 0) {
        std::printf("engineOpenDriver: %u (no audio device?)\n", unsigned(result));
        return 1;
    }
    std::uint8_t header[158];
    std::uint16_t status = 0;
    std::int16_t handle = fileOpen("click.gdm");
    engineLoadSong(handle, 0, &status, header);
    fileClose(handle);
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
    engineCloseDriver();
    watching = false;
    if (watcher.joinable()) watcher.join();

    std::printf("polling run: %.1f s; the program's thread used %.1f%% of one core, the whole process %.1f%%\n"
                "(the process includes the window, SDL's audio thread and this benchmark's file watcher)\n",
                wall, 100 * cpu / wall, 100 * process / wall);
    std::printf("clicks seen by the program: %zu\n", seen.size());
    if (!disk) {
        std::printf("(set SDL_AUDIODRIVER=disk to measure when each click is played)\n");
        return 0;
    }

    // The played sound: find each click's first frame, and when the driver wrote it.
    std::ifstream in(kOutput, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    const auto* samples = reinterpret_cast<const std::int16_t*>(raw.data());
    std::int64_t frames = std::int64_t(raw.size() / 4);
    std::vector<std::int64_t> onsets;
    std::int64_t quiet = 100000;
    for (std::int64_t f = 0; f < frames; ++f) {
        bool loud = std::abs(samples[2 * f]) > 256 || std::abs(samples[2 * f + 1]) > 256;
        if (loud && quiet > 2000) onsets.push_back(f);
        quiet = loud ? 0 : quiet + 1;
    }
    auto playedAt = [](std::int64_t frame) -> std::int64_t {
        // The write that brought the file past this frame; the frames of a write play one after
        // the other from the moment it lands.
        std::int64_t byte = frame * 4;
        for (std::size_t i = 0; i < growth.size(); ++i) {
            if (growth[i].bytes > byte) {
                std::int64_t writeStart = i ? growth[i - 1].bytes : 0;
                return growth[i].ns + (byte - writeStart) / 4 * 1000000000 / 44100;
            }
        }
        return -1;
    };
    std::vector<std::int64_t> sizes;
    for (std::size_t i = 1; i < growth.size(); ++i) sizes.push_back(growth[i].bytes - growth[i - 1].bytes);
    std::sort(sizes.begin(), sizes.end());
    std::printf("the disk driver wrote %zu times, typically %lld bytes at once; the played time of a frame\n"
                "is taken as its write's time plus its place in the write\n",
                growth.size(), sizes.empty() ? 0LL : static_cast<long long>(sizes[sizes.size() / 2]));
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
    char folder[] = "/tmp/snv-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kOutput, 1);
    setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    std::printf("working in %s, audio driver %s\n", folder, std::getenv("SDL_AUDIODRIVER"));
    return platformStart(argc, argv, benchAndLeave);
}
