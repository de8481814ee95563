// SPDX-License-Identifier: MIT
// The virtual machine: its clock, scripted keys, retrace frames, trace, and the platform
// services that depend on time, keys and the console.
#include "virtual_machine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <new>

#include "../common/calendar_date.h"
#include "../common/console_format.h"
#include "../common/key_buffer.h"
#include "../common/program_end.h"
#include "../common/standard_streams.h"
#include "../common/terminal_output.h"
#include "../common/trace_text.h"
#include "../services.h"
#include "../trace.h"
#include "../vga.h"

namespace {

constexpr std::int64_t kPollCostNs = 1000;

VirtualConfig config;
std::int64_t nowNs = 0;
std::uint64_t nextFrame = 1;  // retrace number of the next frame to hand out
std::size_t nextKey = 0;      // index of the next scripted key to deliver
std::vector<std::string> trace;
RetraceReads retraceReads;

void deliverKeysUpTo(std::int64_t ns) {
    while (nextKey < config.keys.size() && config.keys[nextKey].atNs <= ns) {
        const VirtualKey& k = config.keys[nextKey++];
        bool taken = keyBufferPush(k.character, k.scanCode);
        traceEvent("keypress %u %u%s", unsigned(k.character), unsigned(k.scanCode), taken ? "" : " dropped");
    }
}

void handOutFrame(std::uint64_t index) {
    if (!config.onFrame) return;
    VirtualFrame frame{nowNs, index, vga.mode, vga.memory, vga.dac, &vga.text};
    config.onFrame(config.frameContext, frame);
}

}  // namespace

std::int64_t virtualNowNs() { return nowNs; }

void virtualAdvanceTo(std::int64_t ns) {
    while (ns > nowNs) {
        std::int64_t frameAt = std::int64_t(nextFrame) * kRefreshPeriodNs;
        std::int64_t keyAt = nextKey < config.keys.size() ? config.keys[nextKey].atNs : ns;
        std::int64_t step = std::min({ns, frameAt, std::max(keyAt, nowNs)});
        nowNs = step;
        if (nowNs > config.timeLimitNs) {
            std::fprintf(stderr, "virtual machine: the run passed its time limit of %lld s; ending it\n",
                         static_cast<long long>(config.timeLimitNs / 1000000000));
            throw ProgramEnd{3};
        }
        deliverKeysUpTo(nowNs);
        if (nowNs == frameAt) handOutFrame(nextFrame++);
    }
}

void virtualPoll() { virtualAdvanceTo(nowNs + kPollCostNs); }

const std::vector<std::string>& virtualTrace() { return trace; }

int virtualRun(int (*entry)(), const VirtualConfig& c) {
    config = c;
    // The clock hands keys out in time order; a list given out of order must not stall it.
    std::stable_sort(config.keys.begin(), config.keys.end(),
                     [](const VirtualKey& a, const VirtualKey& b) { return a.atNs < b.atNs; });
    nowNs = 0;
    nextFrame = 1;
    nextKey = 0;
    trace.clear();
    retraceReads = RetraceReads{};
    traceBlockOperations = config.traceBlockOperations;
    vgaReset();
    keyBufferReset();
    deliverKeysUpTo(0);
    int status;
    try {
        status = entry();
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "virtual machine: out of memory; ending the run\n");
        status = 1;
    }
    terminalEndLine();
    traceTextScreen();
    traceEvent("exit %d", status);
    traceBlockOperations = false;
    return status;
}

int platformStart(int, char**, int (*entry)()) {
    openStandardStreams();
    return virtualRun(entry, VirtualConfig{});
}

// --- trace ---

bool traceEnabled() { return config.recordTrace; }

void traceEvent(const char* format, ...) {
    if (!config.recordTrace) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(nowNs / 1000000),
                  static_cast<long long>(nowNs / 1000 % 1000));
    std::va_list args;
    va_start(args, format);
    trace.emplace_back(std::string(stamp) + formatTraceText(format, args));
    va_end(args);
}

// --- services that depend on time, keys and the console ---

bool keyWaiting() {
    virtualPoll();
    return keyBufferWaiting();
}

std::uint8_t keyRead() {
    if (!keyBufferWaiting()) {
        traceTextScreen();  // what the user reads while the program waits
        if (nextKey < config.keys.size()) {
            virtualAdvanceTo(config.keys[nextKey].atNs);
        } else {
            std::fprintf(stderr, "virtual machine: the program waits for a key and no scripted key is left\n");
            throw ProgramEnd{2};
        }
    }
    std::uint8_t code = keyBufferTake();
    traceEvent("keyread %u", unsigned(code));
    return code;
}

void delayMs(std::uint16_t milliseconds) {
    traceEvent("delay %u", unsigned(milliseconds));
    virtualAdvanceTo(nowNs + std::int64_t(milliseconds) * 1000000);
}

std::uint32_t calendarTime() {
    std::uint32_t seconds = config.calendarStart + std::uint32_t(nowNs / 1000000000);
    if (traceEnabled()) traceEvent("calendar %s", formatCalendarMoment(seconds).c_str());
    return seconds;
}

void endProgram(int status) {
    std::fflush(stdout);
    throw ProgramEnd{status};
}

void consoleEmit(const std::string& cp437) {
    vgaConsoleText(cp437);
    if (config.echoConsole) terminalWrite(cp437);
    if (traceEnabled()) traceEvent("console \"%s\"", traceShownText(cp437).c_str());
}

// --- the VGA adapter ---

std::uint8_t vgaIn(std::uint16_t port) {
    if (port == 0x3C9) return vgaModelInDac();
    if (port != 0x3DA) return 0xFF;
    virtualPoll();
    // Polling a bit that cannot change before its next edge only burns virtual time: go to the edge.
    return retraceRead(retraceReads, nowNs, virtualAdvanceTo);
}
