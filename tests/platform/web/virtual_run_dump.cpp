// SPDX-License-Identifier: MIT
// snv_virtual_run_dump: one whole run of the demo on the virtual machine with the real engine,
// written out as text that two builds can be compared by: the exit status, a hash of every
// picture handed out at a retrace, the trace and a hash of the sound. Built natively and for
// WebAssembly (run under node), from the same sources. The player's dither is off, so the sound
// has the same bytes wherever it is rendered.
//   usage: snv_virtual_run_dump [--key MS] ...   (a space bar press at virtual time MS)
// Runs in the current folder, which holds the data set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/demo.h"
#include "platform/common/vga_state.h"
#include "platform/openmpt/engine_virtual.h"
#include "platform/openmpt/song_player.h"
#include "platform/virtual/virtual_machine.h"

namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kSpaceScanCode = 0x39;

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
    VirtualConfig config;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            config.keys.push_back(VirtualKey{std::atoll(argv[++i]) * 1000000, kSpace, kSpaceScanCode});
        } else {
            std::fprintf(stderr, "usage: snv_virtual_run_dump [--key MS] ...\n");
            return 64;
        }
    }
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
