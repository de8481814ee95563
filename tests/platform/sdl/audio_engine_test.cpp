// SPDX-License-Identifier: MIT
// The window's engine on a real SDL audio device (the disk driver, writing what is played into a
// file at the device's pace): a steady tone is started and halted five times, and each start and
// each halt must be heard within three buffers of the frame the device had reached at the call,
// however much of the song was rendered ahead, and each halt must fade the tone out into the
// silence rather than cut it off mid-wave (a click). Frames, not times, are compared, so a slow
// machine does not make it fail.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "../openmpt/gdm_builder.h"
#include "engine_on_disk.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace {

const char kOutput[] = "played.raw";
constexpr int kCycles = 5;
constexpr std::int64_t kSlackFrames = 3 * 1024;  // the buffer being written, the one handed, one more
constexpr std::int64_t kGapFrames = 512;         // quiet this long ends a sound (a wave crosses zero)
constexpr int kStepIntoSilence = 103;            // -50 dBFS: the last 0.2 ms before the silence stay below

// A looped square wave from row 0 on the beat channel: sound until it is halted.
std::vector<std::uint8_t> toneSong() {
    BuiltSong song;
    song.sampleVolumes = {64};
    song.patterns = {{{0, 4, kNoteC4, 1, {{0x0C, 64}}}}};
    song.orders = {0};
    return buildGdm(song);
}

// Frames the device has written so far.
std::int64_t framesWritten() {
    struct stat s {};
    return stat(kOutput, &s) == 0 ? std::int64_t(s.st_size) / 4 : 0;
}

bool loud(const std::vector<std::int16_t>& samples, std::int64_t frame) {
    return std::abs(samples[std::size_t(2 * frame)]) > 256 || std::abs(samples[std::size_t(2 * frame + 1)]) > 256;
}

int run() {
    if (!openEngineWithSong(toneSong())) return 1;
    engineBeginMixing(8, 0);

    std::int64_t startAt[kCycles], haltAt[kCycles];
    for (int c = 0; c < kCycles; ++c) {
        delayMs(150);  // silence rendered ahead meanwhile
        startAt[c] = framesWritten();
        enginePlay();
        while (engineChannelLevel(4, 255) == 0) {
        }
        delayMs(200);  // sound rendered ahead meanwhile
        haltAt[c] = framesWritten();
        engineHalt();
    }
    // The last halt is followed at once by the end of the mixing, as a key's is.
    engineEndMixing();
    engineDropSong();
    engineCloseDriver();

    std::ifstream in(kOutput, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(samples.size() * 2),
              reinterpret_cast<char*>(samples.data()));
    std::int64_t frames = std::int64_t(samples.size() / 2);
    int failures = 0;
    std::int64_t f = 0;
    for (int c = 0; c < kCycles; ++c) {
        while (f < frames && !loud(samples, f)) ++f;
        std::int64_t onset = f, end = f;
        for (; f < frames && f - end < kGapFrames; ++f)
            if (loud(samples, f)) end = f + 1;
        std::int64_t silence = end;  // the first frame of digital silence after the tone
        while (silence < frames &&
               (samples[std::size_t(2 * silence)] != 0 || samples[std::size_t(2 * silence + 1)] != 0))
            ++silence;
        int step = 0;
        for (std::int64_t i = std::max(silence - 9, onset); i < silence; ++i)
            step = std::max(
                {step, std::abs(int(samples[std::size_t(2 * i)])), std::abs(int(samples[std::size_t(2 * i + 1)]))});
        bool ok = onset >= startAt[c] && onset - startAt[c] <= kSlackFrames && end >= haltAt[c] &&
                  end - haltAt[c] <= kSlackFrames && step <= kStepIntoSilence;
        std::printf(
            "%s: cycle %d: started at frame %lld, heard from %lld; halted at %lld, heard until %lld, "
            "its last 9 frames at most %d\n",
            ok ? "ok" : "FAIL", c, static_cast<long long>(startAt[c]), static_cast<long long>(onset),
            static_cast<long long>(haltAt[c]), static_cast<long long>(end), step);
        failures += ok ? 0 : 1;
    }
    if (frames == 0) std::printf("FAIL: nothing was played into %s\n", kOutput);
    return failures == 0 && frames > 0 ? 0 : 1;
}

// A run that ended well keeps its window until a key; a test has nothing to show.
int runAndLeave() {
    int status = run();
    for (const char* name : {kOutput, "song.gdm", "SB16.MSE"}) unlink(name);
    char folder[4096];
    if (getcwd(folder, sizeof folder) && chdir("/") == 0) rmdir(folder);
    std::fflush(stdout);
    _exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (!enterEngineFolder()) return 1;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kOutput, 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return platformStart(argc, argv, runAndLeave);
}
