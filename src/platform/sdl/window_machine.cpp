// SPDX-License-Identifier: MIT
// The window machine: SDL start-up, the demo thread (the "CPU"), the main thread as the hardware
// (events into the key buffer, presentation of the published screen once a refresh), quitting
// and the ending. The two threads share only the published screen, the key buffer and the quit
// and end flags.
#include "window_machine.h"

#include <SDL.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "../common/command_line.h"
#include "../common/data_location.h"
#include "../common/end_signals.h"
#include "../common/key_buffer.h"
#include "../common/program_end.h"
#include "../common/published_screen.h"
#include "../common/real_time_trace.h"
#include "../common/standard_streams.h"
#include "../common/terminal_output.h"
#include "../common/vga_state.h"
#include "../program_identity.h"
#include "../services.h"
#include "../trace.h"
#include "event_wait.h"
#include "full_screen.h"
#include "../common/key_map.h"
#include "presentation.h"
#include "program_identity_lookup.h"
#include "screenshot.h"
#include "../common/screen_image.h"
#include "window_machine_internal.h"
#include "window_options.h"
#include "x11_errors.h"

// The key table speaks USB HID usages; SDL's scancodes are those numbers.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_Z == 0x1D && SDL_SCANCODE_RETURN == 0x28);
static_assert(SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_F11 == 0x44 && SDL_SCANCODE_F12 == 0x45);
static_assert(SDL_SCANCODE_INSERT == 0x49 && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_ENTER == 0x58);
static_assert(SDL_SCANCODE_KP_1 == 0x59 && SDL_SCANCODE_KP_PERIOD == 0x63 && SDL_SCANCODE_LCTRL == 0xE0);

namespace {

constexpr int kQuitStatusWindow = 0;
// The look (kLookAfterRetraceNs, window_machine.h) also notices a quit signal and the demo's end,
// so both take effect within a refresh.
// Every wait of the demo thread ends at a quit request, within microseconds; only a system call
// that blocks (the close of a stalled sound device, a read of a file that never comes) can keep
// it. The quit does not wait longer than this for it.
constexpr std::int64_t kQuitGraceNs = 80'000'000;

std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();

// The program's name in its messages, set before any thread starts.
const char* programName = "snorkelvisan";

// Quit request and key arrival, for the demo thread's waits.
std::mutex machineLock;
std::condition_variable machineSignal;
bool quitRequested = false;         // guarded by machineLock
std::atomic<bool> quitFlag{false};  // the same, for a lock-free check
std::atomic<int> quitStatus{0};

// The demo thread's end and its status.
std::atomic<bool> demoEnded{false};  // set under machineLock, with machineSignal
std::atomic<int> demoStatus{0};

// Ctrl-C and SIGTERM: the handler only notes the status, which the main thread picks up at its
// next look.
std::atomic<int> signalStatus{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

extern "C" void noteEndSignal(int sig) { signalStatus.store(128 + sig, std::memory_order_relaxed); }

void runDemo(int (*entry)()) {
    pthread_setname_np(pthread_self(), "snv-demo");  // for the benchmark's share of each thread
    int status = runProgramEntry(entry, programName);
    terminalEndLine();
    realTimeTraceExit(status);
    screenPublish();  // the last screen, which stays after a normal end
    demoStatus.store(status);
    {
        std::lock_guard<std::mutex> guard(machineLock);
        demoEnded.store(true);
    }
    machineSignal.notify_all();
}

KeyModifiers modifiersOf(Uint16 mod) {
    KeyModifiers m;
    m.ctrl = mod & KMOD_CTRL;
    m.alt = mod & KMOD_ALT;
    m.numLock = mod & KMOD_NUM;
    return m;
}

// Decodes UTF-8 text (as SDL_TEXTINPUT gives it) one character at a time.
template <typename Each>
void forEachCharacter(const char* text, Each each) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? *p : *p & (0x7F >> length);
        int k = 1;
        for (; k < length && (p[k] & 0xC0) == 0x80; ++k) c = c << 6 | (p[k] & 0x3F);
        if (k == length) each(c);
        p += k;
    }
}

enum class Phase { running, finalScreen, done };

struct Hardware {
    SDL_Window* window;
    Presenter presenter;
    EventWait events;
    FullScreen fullScreen;
    std::thread demo;
    Phase phase = Phase::running;
    int exitStatus = 0;
    bool forcePresent = true;  // draw even if unchanged (resize, expose)
};

// Writes out the trace, if one was asked for; false (with a line on the standard error) when it
// could not be written whole.
bool endTrace() {
    std::string error;
    if (realTimeTraceEnd(&error)) return true;
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return false;
}

// A close or Ctrl-C: the demo thread is asked to end and given kQuitGraceNs to leave its wait;
// then the window goes and the process ends at once. The sound device is left to the process's
// end, which silences it at once, where closing it would first play two more buffers (46 ms).
[[noreturn]] void quitNow(Hardware& hw, int status) {
    machineRequestQuit(status);
    bool ended;
    {
        std::unique_lock<std::mutex> lock(machineLock);
        ended = machineSignal.wait_for(lock, std::chrono::nanoseconds(kQuitGraceNs), [] { return demoEnded.load(); });
    }
    if (hw.demo.joinable()) {
        if (ended) hw.demo.join();
        else hw.demo.detach();
    }
    std::fflush(stdout);
    endTrace();
    presenterClose(hw.presenter);
    SDL_DestroyWindow(hw.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _exit(status);
}

void requestQuit(Hardware& hw, int status) {
    if (hw.phase == Phase::finalScreen) {
        hw.exitStatus = status;
        hw.phase = Phase::done;
        return;
    }
    quitNow(hw, status);
}

void pushKey(BiosKey key) {
    bool taken = keyBufferPush(key.character, key.scanCode);  // a full buffer drops it
    traceEvent("keypress %u %u%s", unsigned(key.character), unsigned(key.scanCode), taken ? "" : " dropped");
    if (taken) machineKeysArrived();
}

// The picture as the window shows it now, saved; one line on the standard error says where.
void takeScreenshot(Hardware& hw) {
    const ShownFrame& shown = hw.presenter.shown;
    std::string path, error;
    if (!shown.drawn) error = "nothing is shown yet";
    else if (screenshotSave(programName, shown.image.data(), shown.imageWidth, shown.imageHeight, &path, &error)) {
        std::fprintf(stderr, "%s: screenshot saved as %s\n", programName, path.c_str());
        return;
    }
    std::fprintf(stderr, "%s: cannot save a screenshot: %s\n", programName, error.c_str());
}

void handleEvent(Hardware& hw, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: requestQuit(hw, kQuitStatusWindow); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) requestQuit(hw, kQuitStatusWindow);
            else hw.forcePresent = true;  // resized, exposed, shown ...
            break;
        case SDL_RENDER_DEVICE_RESET:
            presenterDeviceReset(hw.presenter);
            hw.forcePresent = true;
            break;
        case SDL_KEYDOWN: {
            std::uint32_t usage = e.key.keysym.scancode;
            KeyModifiers mods = modifiersOf(e.key.keysym.mod);
            if (usage == SDL_SCANCODE_PRINTSCREEN) {
                if (!e.key.repeat) takeScreenshot(hw);
                break;
            }
            if (isFullScreenToggle(usage, mods)) {
                if (!e.key.repeat) fullScreenSet(hw.window, hw.fullScreen, !hw.fullScreen.on);
                break;
            }
            if (hw.phase == Phase::finalScreen) {
                if (!isModifierKey(usage)) hw.phase = Phase::done;
                break;
            }
            SDL_Keycode sym = e.key.keysym.sym;
            char32_t layoutCharacter = (sym & SDLK_SCANCODE_MASK) ? 0 : char32_t(sym);
            BiosKey key;
            if (biosKeyForPress(usage, layoutCharacter, mods, &key)) pushKey(key);
            break;
        }
        case SDL_TEXTINPUT:
            if (hw.phase != Phase::running) break;
            forEachCharacter(e.text.text, [](char32_t c) {
                BiosKey key;
                if (biosKeyForText(c, &key)) pushKey(key);
            });
            break;
        default: break;
    }
}

void afterDemoEnded(Hardware& hw) {
    hw.demo.join();  // from here the VGA state is the main thread's to read
    hw.exitStatus = demoStatus.load();
    // After a normal end in text mode the last text screen stays until a key or a close, as on
    // DOS; a program that ends in graphics (the showcase, after its fade) closes at once.
    hw.phase = hw.exitStatus == 0 && vga.mode == kModeText ? Phase::finalScreen : Phase::done;
}

// The next look: kLookAfterRetraceNs after the next retrace begins.
std::int64_t nextLookNs(std::int64_t now) {
    std::int64_t since = now - kLookAfterRetraceNs;
    return since - since % kRefreshPeriodNs + kRefreshPeriodNs + kLookAfterRetraceNs;
}

// The main thread's loop: takes SDL's events as they come, and once a refresh looks at the
// signals, the demo's end and the published screen, presenting it when it changed (or the cursor
// blinked). No other thread wakes it. A look that finds nothing new costs a lock and a system
// call (on X11; see event_wait.h).
void runHardware(Hardware& hw) {
    std::int64_t lookNs = 0;
    while (hw.phase != Phase::done) {
        std::int64_t now = windowNowNs();
        if (now >= lookNs || hw.forcePresent) {
            if (int sig = signalStatus.exchange(0, std::memory_order_relaxed)) requestQuit(hw, sig);
            if (hw.demo.joinable() && demoEnded.load()) afterDemoEnded(hw);
            if (hw.phase == Phase::done) break;
            if (presentScreen(hw.presenter, now, hw.forcePresent)) eventWaitSpoke(hw.events);
            hw.forcePresent = false;
            if (now >= lookNs) lookNs = nextLookNs(now);
        }
        if (eventWaitUntil(hw.events, lookNs)) {
            SDL_Event e;
            bool handled = false;
            while (hw.phase != Phase::done && SDL_PollEvent(&e)) {
                handleEvent(hw, e);
                handled = true;
            }
            if (handled) eventWaitSpoke(hw.events);
        }
    }
}

// The command line: help, version and usage errors end here, and --data changes into its folder.
// Returns -1 when the program is to start, else the status to end with.
int readCommandLine(int argc, char** argv, WindowOptions* options) {
    // A program that defines no identity is named after its argv[0].
    const ProgramIdentity* identity = definedProgramIdentity();
    const char* program = programName =
        cli::programName(argc > 0 ? argv[0] : nullptr, identity ? identity->name : "snorkelvisan");
    std::string error;
    if (!parseWindowOptions(argc, argv, options, &error)) return cli::usageError(program, error, kStatusUsage);
    if (options->help) {
        const char* summary = identity ? identity->summary : "Show a Snorkelvisan program in a window.";
        return cli::printHelp(program, windowHelpText(program, summary));
    }
    if (options->version) return cli::printVersion(program);
    // Screenshots go to the folder the user started in, whatever folder the program runs in. One
    // that cannot be opened is told of when a screenshot is asked for.
    screenshotFolderRemember(&error);
    // The trace, too, is named from there.
    if (!options->traceFile.empty()) {
        std::error_code failed;
        std::filesystem::path whole = std::filesystem::absolute(options->traceFile, failed);
        if (!failed) options->traceFile = whole.string();
    }
    if (!options->dataFolder.empty() && chdir(options->dataFolder.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot change into the data folder '%s': %s\n", program, options->dataFolder.c_str(),
                     std::strerror(errno));
        return kStatusFailed;
    }
    return -1;
}

int noDisplay(const char* program, const char* reason) {
    std::fprintf(stderr, "%s: no display available (SDL: %s); set DISPLAY or run under X11/Wayland\n", program, reason);
    return 1;
}

// Starts SDL's video on the first window system that answers. SDL alone would fall back on
// drivers that show nothing (offscreen, dummy), so those serve only a user who names them in
// SDL_VIDEODRIVER; and Wayland is not asked without its runtime directory, since its client
// library would print its own complaint. On failure *error tells why each one failed.
bool startVideo(std::string* error) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *error = SDL_GetError();
        return false;
    }
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
    for (const std::string& name : drivers) {
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !std::getenv("XDG_RUNTIME_DIR")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *error += (error->empty() ? "" : "; ") + name + ": " + SDL_GetError();
    }
    if (error->empty()) *error = "no video driver to try";
    return false;
}

}  // namespace

std::chrono::steady_clock::time_point windowClockStart() { return clockStart; }

std::int64_t windowNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - clockStart).count();
}

void windowCheckQuit() {
    if (quitFlag.load(std::memory_order_relaxed)) throw ProgramEnd{quitStatus.load()};
}

void windowSleepUntil(std::chrono::steady_clock::time_point deadline) {
    screenPublish();
    std::unique_lock<std::mutex> lock(machineLock);
    machineSignal.wait_until(lock, deadline, [] { return quitRequested; });
    if (quitRequested) throw ProgramEnd{quitStatus.load()};
}

void machineRequestQuit(int status) {
    {
        std::lock_guard<std::mutex> guard(machineLock);
        quitStatus.store(status);
        quitRequested = true;
        quitFlag.store(true);
    }
    machineSignal.notify_all();
}

void machineKeysArrived() {
    { std::lock_guard<std::mutex> guard(machineLock); }
    machineSignal.notify_all();
}

void machineWaitForKey(std::int64_t limitNs) {
    std::unique_lock<std::mutex> lock(machineLock);
    auto ready = [] { return quitRequested || keyBufferWaiting(); };
    if (limitNs > 0) machineSignal.wait_for(lock, std::chrono::nanoseconds(limitNs), ready);
    else machineSignal.wait(lock, ready);
    if (quitRequested) throw ProgramEnd{quitStatus.load()};
}

int platformStart(int argc, char** argv, int (*entry)()) {
    // Before the X11 connection can be given descriptor 1 or 2, and console text written into it.
    openStandardStreams();
    WindowOptions options;
    if (int status = readCommandLine(argc, argv, &options); status >= 0) return status;
    const char* program = programName;
    // Without a data set nothing can run: say so in a line, before any window opens.
    if (!useDataSet(program, !options.dataFolder.empty())) return kStatusFailed;

    catchEndSignals(noteEndSignal);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string error;
    x11IgnoreEventsSentToGoneWindows();
    if (SDL_Init(SDL_INIT_EVENTS) != 0 || !startVideo(&error)) {
        if (error.empty()) error = SDL_GetError();
        SDL_Quit();
        return noDisplay(program, error.c_str());
    }
    // Only the main thread puts events into SDL's queue: an event from another thread would wake
    // the main thread's wait through the window system, which fails once the window is gone.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    SDL_Window* window = SDL_CreateWindow("Snorkelvisan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_RESIZABLE);
    Hardware hw{window, Presenter{}, EventWait{}, FullScreen{}, {}};
    hw.presenter.shown.scaling = options.scaling;
    if (!window || !presenterOpen(hw.presenter, window, &error)) {
        if (window) SDL_DestroyWindow(window);
        else error = SDL_GetError();
        SDL_Quit();
        return noDisplay(program, error.c_str());
    }
    eventWaitOpen(hw.events, window);
    if (options.fullScreen) fullScreenSet(window, hw.fullScreen, true);
    SDL_StartTextInput();

    vgaReset();
    keyBufferReset();
    screenPublishReset();
    clockStart = std::chrono::steady_clock::now();
    presentScreen(hw.presenter, windowNowNs(), true);  // the first frame, before the program runs

    // The trace file is made only once the window shows, so a start that fails leaves any file of
    // that name as it was.
    if (!options.traceFile.empty() && !realTimeTraceStart(options.traceFile, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        presenterClose(hw.presenter);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return kStatusFailed;
    }
    try {
        hw.demo = std::thread(runDemo, entry);
    } catch (const std::system_error& e) {
        // Without memory for the program's thread (its stack) there is no run: said in a line.
        std::fprintf(stderr, "%s: out of memory: cannot start the program's thread (%s)\n", program, e.what());
        endTrace();  // a trace asked for is closed, holding what there is
        presenterClose(hw.presenter);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return kStatusFailed;
    }
    runHardware(hw);

    presenterClose(hw.presenter);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::fflush(stdout);
    if (!endTrace() && hw.exitStatus == 0) return kStatusFailed;
    return hw.exitStatus;
}
