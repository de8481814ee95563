// SPDX-License-Identifier: MIT
// The web machine: the program's start on the visitor's click, its thread's waits, and the keys
// the page hands in. main() runs on a thread of its own (the loader's PROXY_TO_PTHREAD), so the
// program blocks in its waits exactly as on the desktop while the page's thread stays free.
#include "web_machine.h"

#include <emscripten.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "../common/key_buffer.h"
#include "../common/program_end.h"
#include "../common/published_screen.h"
#include "../common/real_time_machine.h"
#include "../common/real_time_trace.h"
#include "../common/terminal_output.h"
#include "../common/vga_state.h"
#include "../services.h"
#include "../trace.h"
#include "../common/key_map.h"

extern "C" {
// The page's side (web_library.js), run on the page's thread.
void snv_page_ready();
void snv_page_ended(int status);
void snv_page_trace(const char* text, int size);
}

namespace {

using Clock = std::chrono::steady_clock;

// Time 0 of the machine, moved to the click by the program's thread while the page's thread reads
// it for the power-on screen's cursor blink.
std::atomic<Clock::rep> clockStartTicks{Clock::now().time_since_epoch().count()};

Clock::time_point clockStart() { return Clock::time_point(Clock::duration(clockStartTicks.load())); }

// The start click and key arrivals, for the program thread's waits.
std::mutex machineLock;
std::condition_variable machineSignal;
bool started = false;  // guarded by machineLock

// The page asked for the run's trace (its address holds "trace"); it is kept in the page's file
// system while the program runs and handed to the page at the end.
std::atomic<bool> traceAsked{false};
constexpr const char* kTracePath = "/snorkelvisan.trace";

// What webPageKeyDown tells the page.
constexpr int kKeyIgnored = 0;
constexpr int kKeyTaken = 1;
constexpr int kKeyFullScreen = 2;

void keysArrived() {
    { std::lock_guard<std::mutex> guard(machineLock); }
    machineSignal.notify_all();
}

bool pushKey(BiosKey key) {
    bool taken = keyBufferPush(key.character, key.scanCode);  // a full buffer drops it
    traceEvent("keypress %u %u%s", unsigned(key.character), unsigned(key.scanCode), taken ? "" : " dropped");
    if (!taken) return false;
    keysArrived();
    return true;
}

void startTrace() {
    std::string error;
    if (traceAsked.load() && !realTimeTraceStart(kTracePath, &error))
        std::fprintf(stderr, "snorkelvisan: %s\n", error.c_str());
}

// Ends the trace and hands it to the page, to offer as a download.
void handOverTrace(int status) {
    if (!traceAsked.load()) return;
    realTimeTraceExit(status);
    std::string error;
    if (!realTimeTraceEnd(&error)) std::fprintf(stderr, "snorkelvisan: %s\n", error.c_str());
    std::vector<char> text;
    if (std::FILE* f = std::fopen(kTracePath, "rb")) {
        char block[65536];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;)
            text.insert(text.end(), block, block + got);
        std::fclose(f);
        std::remove(kTracePath);
    }
    snv_page_trace(text.data(), int(text.size()));
}

}  // namespace

std::int64_t webNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - clockStart()).count();
}

void webSleepUntil(std::int64_t deadlineNs) {
    screenPublish();
    std::unique_lock<std::mutex> lock(machineLock);
    machineSignal.wait_until(lock, clockStart() + std::chrono::nanoseconds(deadlineNs),
                             [&] { return webNowNs() >= deadlineNs; });
}

void machineWaitForKey(std::int64_t limitNs) {
    std::unique_lock<std::mutex> lock(machineLock);
    if (limitNs > 0) machineSignal.wait_for(lock, std::chrono::nanoseconds(limitNs), [] { return keyBufferWaiting(); });
    else machineSignal.wait(lock, [] { return keyBufferWaiting(); });
}

int platformStart(int, char**, int (*entry)()) {
    vgaReset();
    keyBufferReset();
    screenPublishReset();
    // Browsers let a page play sound only after a gesture: the program waits for the click.
    snv_page_ready();
    {
        std::unique_lock<std::mutex> lock(machineLock);
        machineSignal.wait(lock, [] { return started; });
    }
    keyBufferReset();  // keys pressed before the start belong to no one
    clockStartTicks.store(Clock::now().time_since_epoch().count());
    startTrace();

    int status = runProgramEntry(entry, "snorkelvisan");
    terminalEndLine();
    screenPublish();
    handOverTrace(status);
    snv_page_ended(status);
    return status;
}

// The page's calls, on its own thread.
extern "C" {

// The page wants the run's trace: before webPageStart.
EMSCRIPTEN_KEEPALIVE void webPageAskTrace() { traceAsked.store(true); }

// The visitor clicked start.
EMSCRIPTEN_KEEPALIVE void webPageStart() {
    {
        std::lock_guard<std::mutex> guard(machineLock);
        started = true;
    }
    machineSignal.notify_all();
}

// A key press: `usage` the physical key as a USB HID usage (the page maps KeyboardEvent.code),
// `layoutCharacter` the lower-case character the layout puts on it (0 for none), `text` the
// character it types (0 for none). Returns kKeyFullScreen for the full-screen toggles (the page
// does it: only the page's thread may), kKeyTaken when it gave the program a key.
EMSCRIPTEN_KEEPALIVE int webPageKeyDown(std::uint32_t usage, std::uint32_t layoutCharacter, std::uint32_t text,
                                        int ctrl, int alt, int numLock) {
    KeyModifiers mods;
    mods.ctrl = ctrl != 0;
    mods.alt = alt != 0;
    mods.numLock = numLock != 0;
    if (isFullScreenToggle(usage, mods)) return kKeyFullScreen;
    BiosKey key;
    if (biosKeyForPress(usage, char32_t(layoutCharacter), mods, &key)) return pushKey(key) ? kKeyTaken : kKeyIgnored;
    if (text != 0 && biosKeyForText(char32_t(text), &key)) return pushKey(key) ? kKeyTaken : kKeyIgnored;
    return kKeyIgnored;
}

}  // extern "C"
