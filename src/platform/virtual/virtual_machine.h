// SPDX-License-Identifier: MIT
// The virtual machine: the backend that runs the program with no window and no sound device, on
// a virtual clock that moves only when the program waits or polls. Tests and the recorder drive
// it through this header. One run at a time, on the calling thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../common/vga_state.h"

// A key press scripted at a virtual time: `character` as the BIOS gives it (0 for an extended
// key, whose scan code then follows as a second key code).
struct VirtualKey {
    std::int64_t atNs;
    std::uint8_t character;
    std::uint8_t scanCode;
};

// What the virtual machine hands out at the start of every retrace: the picture as a monitor
// would show it at that moment.
struct VirtualFrame {
    std::int64_t atNs;
    std::uint64_t index;           // retrace number since the run started
    std::uint8_t mode;             // kModeGraphics or kModeText
    const std::uint8_t* pixels;    // 64000 colour indices (mode 13h)
    const std::uint8_t (*dac)[3];  // 256 entries of 6-bit components
    const TextScreen* text;        // the text screen (mode 03h)
};

// A run that passes this much virtual time has hung (the whole demo takes under two minutes).
constexpr std::int64_t kVirtualTimeLimitNs = 20LL * 60 * 1000000000;
// The calendar of a run starts at a fixed moment (1997-03-01), so runs repeat exactly.
constexpr std::uint32_t kVirtualCalendarStart = 857174400;

struct VirtualConfig {
    std::vector<VirtualKey> keys;  // in any order; handed out by time
    bool echoConsole = false;      // also write console text to the standard output
    bool recordTrace = true;
    // Also record every byte fill and block copy (see traceBlockOperations).
    bool traceBlockOperations = false;
    // A keyRead with an empty buffer and no scripted key left ends the run with status 2 and a
    // message on the standard error, instead of waiting forever.
    bool endWhenNoKeyLeft = true;
    // Safety net: a run that passes this virtual time ends with status 3 and a message.
    std::int64_t timeLimitNs = kVirtualTimeLimitNs;
    // Seconds since 1970 that the calendar reads at time 0; the random seed follows from it.
    std::uint32_t calendarStart = kVirtualCalendarStart;
    // Called at the start of every retrace; may be null.
    void (*onFrame)(void* context, const VirtualFrame& frame) = nullptr;
    void* frameContext = nullptr;
};

// Resets the machine (clock 0, text mode, default DAC, empty key buffer, empty trace), runs
// `entry` and returns its exit status: its result, or the status given to endProgram, or 1 with a
// message on the standard error when memory runs out.
int virtualRun(int (*entry)(), const VirtualConfig& config);

// The virtual clock, in nanoseconds since the run started.
std::int64_t virtualNowNs();
// Moves the clock forward to `ns` (never back), handing out the frames and scripted keys whose
// time has come on the way.
void virtualAdvanceTo(std::int64_t ns);
// What one poll of a device costs: a microsecond of virtual time.
void virtualPoll();

// The trace of the last (or current) run, one line per event: "<ms with 3 decimals> <event>".
const std::vector<std::string>& virtualTrace();
