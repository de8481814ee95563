// SPDX-License-Identifier: MIT
// snv_virtual_run_dump: one whole run of the demo on the virtual machine with the real engine,
// written out as text that two builds can be compared by: the exit status, a hash of every
// picture handed out at a retrace, the trace and a hash of the sound. Built natively and for
// WebAssembly (run under node), from the same sources. The player's dither is off, so the sound
// has the same bytes wherever it is rendered.
//   usage: snv_virtual_run_dump [--keys MS[:KEY][,...]] [--date YYYY-MM-DDTHH:MM:SS]
//                               [--driver-result N] [--load-result N]
// --keys as the recorder takes it (--key MS: a space bar press at MS); --date sets the calendar;
// --driver-result and --load-result make the engine's driver open or module load give result N,
// so that each message of sound start-up is reached without a damaged file.
// Runs in the current folder, which holds the data set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/demo.h"
#include "platform/common/standard_streams.h"
#include "platform/common/vga_state.h"
#include "platform/openmpt/engine_virtual.h"
#include "platform/common/calendar_date.h"
#include "platform/openmpt/song_player.h"
#include "platform/virtual/scripted_keys.h"
#include "platform/virtual/virtual_machine.h"

namespace {

constexpr const char* kUsage =
    "usage: snv_virtual_run_dump [--keys MS[:KEY][,...]] [--date YYYY-MM-DDTHH:MM:SS] [--driver-result 1..255] "
    "[--load-result 1..65535]\n";

// A whole number from `low` to `high`.
bool wholeNumber(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    *out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *out >= low && *out <= high;
}

// FNV-1a, 64-bit: enough to tell pictures apart, and the same on every machine.
struct Hash {
    std::uint64_t value = 1469598103934665603ull;
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
};

struct Dump {
    std::string frames;
    Hash sound;
    std::uint64_t soundFrames = 0;
};

Dump dump;

void onFrame(void*, const VirtualFrame& frame) {
    Hash h;
    h.add(&frame.mode, 1);
    h.add(frame.dac, 768);
    if (frame.mode == kModeGraphics) {
        h.add(frame.pixels, 64000);
    } else {
        h.add(frame.text->chars, sizeof frame.text->chars);
        h.add(frame.text->attributes, sizeof frame.text->attributes);
        h.add(&frame.text->cursorRow, sizeof frame.text->cursorRow);
        h.add(&frame.text->cursorColumn, sizeof frame.text->cursorColumn);
    }
    char line[64];
    std::snprintf(line, sizeof line, "frame %llu %lld %016llx\n", static_cast<unsigned long long>(frame.index),
                  static_cast<long long>(frame.atNs), static_cast<unsigned long long>(h.value));
    dump.frames += line;
}

void onSound(void*, const EngineAudioBlock& block) {
    dump.sound.add(block.samples, block.frames * 2 * sizeof(std::int16_t));
    dump.soundFrames += block.frames;
}

}  // namespace

int main(int argc, char** argv) {
    // The dump's bytes are the same everywhere: no CR before each LF on Windows.
    openStandardStreams();
    VirtualConfig config;
    long driverResult = 0, loadResult = 0;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::string error;
        bool ok = value != nullptr;
        if (ok && (option == "--keys" || option == "--key")) ok = parseScriptedKeys(value, &config.keys, &error);
        else if (ok && option == "--date") ok = parseCalendarMoment(value, &config.calendarStart);
        else if (ok && option == "--driver-result") ok = wholeNumber(value, 1, 255, &driverResult);
        else if (ok && option == "--load-result") ok = wholeNumber(value, 1, 65535, &loadResult);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "snv_virtual_run_dump: %s%s", error.empty() ? "" : (error + "\n").c_str(), kUsage);
            return 64;
        }
        ++i;
    }
    engineVirtualChooseResults(std::uint8_t(driverResult), std::uint16_t(loadResult));
    config.onFrame = onFrame;
    songSetDither(0);
    engineVirtualSetAudioSink(onSound, nullptr);
    int status = virtualRun(demoMain, config);
    engineVirtualRenderUpTo(virtualNowNs());

    std::printf("status %d\n", status);
    std::fputs(dump.frames.c_str(), stdout);
    for (const std::string& line : virtualTrace()) std::printf("trace %s\n", line.c_str());
    std::printf("sound %llu %016llx\n", static_cast<unsigned long long>(dump.soundFrames),
                static_cast<unsigned long long>(dump.sound.value));
    return 0;
}
