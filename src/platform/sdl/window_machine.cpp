// The window machine: SDL start-up, the demo thread (the "CPU"), the main thread as the hardware
// (events into the key buffer, presentation at the display's refresh), quitting and the ending.
#include "window_machine.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../common/command_line.h"
#include "../common/data_location.h"
#include "../common/key_buffer.h"
#include "../common/program_end.h"
#include "../common/standard_streams.h"
#include "../common/terminal_output.h"
#include "../common/vga_state.h"
#include "../program_identity.h"
#include "../services.h"
#include "full_screen.h"
#include "key_map.h"
#include "presentation.h"
#include "screenshot.h"
#include "screen_image.h"
#include "window_machine_internal.h"
#include "window_options.h"

// A program linking the window backend may leave this out; it is then named after its argv[0].
extern const ProgramIdentity programIdentity __attribute__((weak));

// The key table speaks USB HID usages; SDL's scancodes are those numbers.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_Z == 0x1D && SDL_SCANCODE_RETURN == 0x28);
static_assert(SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_F11 == 0x44 && SDL_SCANCODE_F12 == 0x45);
static_assert(SDL_SCANCODE_INSERT == 0x49 && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_ENTER == 0x58);
static_assert(SDL_SCANCODE_KP_1 == 0x59 && SDL_SCANCODE_KP_PERIOD == 0x63 && SDL_SCANCODE_LCTRL == 0xE0);

namespace {

constexpr int kQuitStatusWindow = 0;
// After a quit request the demo thread has this long to leave its wait; then the process ends
// without it, so the 100 ms promise holds even if the program computes for a while.
constexpr std::int64_t kQuitGraceNs = 80'000'000;
constexpr std::int64_t kLongestWaitMs = 1000;

std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();

// The program's name in its messages, set before any thread starts.
const char* programName = "snorkelvisan";

// Quit request and key arrival, for the demo thread's waits.
std::mutex machineLock;
std::condition_variable machineSignal;
bool quitRequested = false;            // guarded by machineLock
std::atomic<bool> quitFlag{false};     // the same, for a lock-free check
std::atomic<int> quitStatus{0};

std::atomic<bool> screenDirty{false};
std::atomic<bool> hintOutstanding{false};

// The demo thread's end.
std::atomic<bool> demoEnded{false};
int demoStatus = 0;  // written before demoEnded is set

// Wake-ups of the main thread, as SDL user events with these codes.
Uint32 wakeEvent = Uint32(-1);
enum WakeCode { kWakeHint = 1, kWakeDemoEnded = 2, kWakeSignal = 3 };
std::atomic<int> signalStatus{0};

// SDL's X11 driver wakes a waiting main thread by sending an event to the window over a second
// connection to the server, so a wake-up still in flight when the window is destroyed fails with
// BadWindow, which ends the process. The main thread closes the door before it destroys the window.
std::mutex wakeLock;
bool wakeUpsStopped = false;

void wakeHardware(WakeCode code) {
    std::lock_guard<std::mutex> guard(wakeLock);
    if (wakeEvent == Uint32(-1) || wakeUpsStopped) return;
    SDL_Event e{};
    e.type = wakeEvent;
    e.user.code = code;
    SDL_PushEvent(&e);
}

// No thread wakes the main thread from here on; the server gets a moment to take any wake-up
// already sent, on the other connection, before the window goes.
void stopWakeUps() {
    {
        std::lock_guard<std::mutex> guard(wakeLock);
        wakeUpsStopped = true;
    }
    SDL_Delay(10);
}

// Ctrl-C and SIGTERM are taken by a thread of their own (blocked everywhere else), which hands
// them to the main thread as an event: nothing unsafe runs in a signal handler.
sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void watchSignals() {
    sigset_t set = endSignals();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        signalStatus.store(128 + sig);
        wakeHardware(kWakeSignal);
    }
}

void runDemo(int (*entry)()) {
    int status;
    try {
        status = entry();
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", programName, e.what());
        status = 1;
    } catch (...) {
        std::fprintf(stderr, "%s: the program failed\n", programName);
        status = 1;
    }
    terminalEndLine();
    demoStatus = status;
    demoEnded.store(true);
    wakeHardware(kWakeDemoEnded);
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

// The display's refresh period; 60 Hz when SDL does not know it (as under Xvfb).
std::int64_t refreshPeriodNs(SDL_Window* window) {
    SDL_DisplayMode mode;
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 && mode.refresh_rate > 0)
        hz = std::clamp(mode.refresh_rate, 24, 240);
    return 1'000'000'000 / hz;
}

enum class Phase { running, quitting, finalScreen, done };

struct Hardware {
    SDL_Window* window;
    Presenter presenter;
    FullScreen fullScreen;
    std::int64_t refreshNs;
    Phase phase = Phase::running;
    int exitStatus = 0;
    std::int64_t quitDeadlineNs = 0;
    bool presentWanted = true;  // look at the screen as soon as the present cap allows
    bool forcePresent = true;   // draw even if unchanged (resize, expose)
};

void requestQuit(Hardware& hw, int status) {
    if (hw.phase == Phase::finalScreen) {
        hw.exitStatus = status;
        hw.phase = Phase::done;
        return;
    }
    if (hw.phase != Phase::running) return;
    hw.exitStatus = status;
    hw.phase = Phase::quitting;
    hw.quitDeadlineNs = windowNowNs() + kQuitGraceNs;
    machineRequestQuit(status);
}

void pushKey(BiosKey key) {
    if (keyBufferPush(key.character, key.scanCode)) machineKeysArrived();  // a full buffer drops it
}

// The picture as the window shows it now, saved; one line on the standard error says where.
void takeScreenshot(Hardware& hw) {
    const Presenter& p = hw.presenter;
    std::string path, error;
    if (p.image.empty()) error = "nothing is shown yet";
    else if (screenshotSave(programName, p.image.data(), p.imageWidth, p.imageHeight, &path, &error)) {
        std::fprintf(stderr, "%s: screenshot saved as %s\n", programName, path.c_str());
        return;
    }
    std::fprintf(stderr, "%s: cannot save a screenshot: %s\n", programName, error.c_str());
}

void handleEvent(Hardware& hw, const SDL_Event& e) {
    if (e.type == wakeEvent) {
        switch (e.user.code) {
            case kWakeHint: hintOutstanding.store(false); hw.presentWanted = true; break;
            case kWakeSignal: requestQuit(hw, signalStatus.load()); break;
            default: break;  // the demo's end is looked at after every batch of events
        }
        return;
    }
    switch (e.type) {
        case SDL_QUIT: requestQuit(hw, kQuitStatusWindow); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) requestQuit(hw, kQuitStatusWindow);
            else hw.forcePresent = hw.presentWanted = true;  // resized, exposed, shown ...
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

void afterDemoEnded(Hardware& hw, std::thread& demo) {
    if (demo.joinable()) demo.join();
    if (hw.phase == Phase::quitting) {
        hw.phase = Phase::done;
    } else if (hw.phase == Phase::running) {
        hw.exitStatus = demoStatus;
        // After a normal end in text mode the last text screen stays until a key or a close, as
        // on DOS; a program that ends in graphics (the showcase, after its fade) closes at once.
        bool text;
        {
            std::lock_guard<std::mutex> guard(vga.lock);
            text = vga.mode == kModeText;
        }
        hw.phase = demoStatus == 0 && text ? Phase::finalScreen : Phase::done;
        hw.presentWanted = true;
    }
}

// The main thread's loop: sleeps until an event, a hint, the next refresh scan (mode 13h), the
// cursor's next blink (text mode) or the quit deadline, and presents what changed.
void runHardware(Hardware& hw, std::thread& demo) {
    std::int64_t nextScanNs = 0;
    std::int64_t nextBlinkNs = 0;
    // Without vsync the presents are capped at the refresh rate; with it the present waits.
    const std::int64_t minPresentGapNs = hw.presenter.vsync ? hw.refreshNs / 2 : hw.refreshNs;
    while (hw.phase != Phase::done) {
        std::int64_t now = windowNowNs();
        if (hw.phase == Phase::quitting && now >= hw.quitDeadlineNs) {
            // The demo thread did not leave in time: end without it.
            std::fflush(stdout);
            _exit(hw.exitStatus);
        }
        bool text = hw.presenter.mode == kModeText;
        if (!text && now >= nextScanNs) {
            hw.presentWanted = true;  // graphics memory has no change signal: look at every refresh
            nextScanNs = now + hw.refreshNs;
        }
        if (text && now >= nextBlinkNs) {
            hw.presentWanted = true;
            nextBlinkNs = nextCursorChange(now);
        }
        if (hw.presentWanted && now >= hw.presenter.lastPresentNs + minPresentGapNs) {
            presentScreen(hw.presenter, now, hw.forcePresent);
            hw.presentWanted = hw.forcePresent = false;
            continue;  // the mode may have changed: plan the next wake from the new state
        }

        std::int64_t wake = now + kLongestWaitMs * 1'000'000;
        if (hw.presentWanted) wake = std::min(wake, hw.presenter.lastPresentNs + minPresentGapNs);
        wake = std::min(wake, text ? nextBlinkNs : nextScanNs);
        if (hw.phase == Phase::quitting) wake = std::min(wake, hw.quitDeadlineNs);
        int timeoutMs = int(std::max<std::int64_t>(0, (wake - now + 999'999) / 1'000'000));

        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeoutMs)) {
            handleEvent(hw, e);
            while (hw.phase != Phase::done && SDL_PollEvent(&e)) handleEvent(hw, e);
        }
        if (demoEnded.load() && demo.joinable()) afterDemoEnded(hw, demo);
    }
}

// The command line: help, version and usage errors end here, and --data changes into its folder.
// Returns -1 when the program is to start, else the status to end with.
int readCommandLine(int argc, char** argv, WindowOptions* options) {
    bool named = &programIdentity != nullptr;
    const char* program = programName =
        cli::programName(argc > 0 ? argv[0] : nullptr, named ? programIdentity.name : "snorkelvisan");
    std::string error;
    if (!parseWindowOptions(argc, argv, options, &error)) return cli::usageError(program, error, kStatusUsage);
    if (options->help) {
        const char* summary = named ? programIdentity.summary : "Show a Snorkelvisan program in a window.";
        return cli::printHelp(program, windowHelpText(program, summary));
    }
    if (options->version) return cli::printVersion(program);
    // Screenshots go to the folder the user started in, whatever folder the program runs in. One
    // that cannot be opened is told of when a screenshot is asked for.
    screenshotFolderRemember(&error);
    if (!options->dataFolder.empty() && chdir(options->dataFolder.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot change into the data folder '%s': %s\n", program, options->dataFolder.c_str(),
                     std::strerror(errno));
        return kStatusFailed;
    }
    return -1;
}

int noDisplay(const char* program, const char* reason) {
    std::fprintf(stderr, "%s: no display available (SDL: %s); set DISPLAY or run under X11/Wayland\n", program,
                 reason);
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
    machineGoingToSleep();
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
    machineGoingToSleep();
    std::unique_lock<std::mutex> lock(machineLock);
    auto ready = [] { return quitRequested || keyBufferWaiting(); };
    if (limitNs > 0) machineSignal.wait_for(lock, std::chrono::nanoseconds(limitNs), ready);
    else machineSignal.wait(lock, ready);
    if (quitRequested) throw ProgramEnd{quitStatus.load()};
}

void machineScreenChanged() { screenDirty.store(true, std::memory_order_relaxed); }

void machineGoingToSleep() {
    if (!screenDirty.exchange(false)) return;
    if (!hintOutstanding.exchange(true)) wakeHardware(kWakeHint);
}

int platformStart(int argc, char** argv, int (*entry)()) {
    // Before the X11 connection can be given descriptor 1 or 2, and console text written into it.
    openStandardStreams();
    WindowOptions options;
    if (int status = readCommandLine(argc, argv, &options); status >= 0) return status;
    const char* program = programName;
    // Without a data set nothing can run: say so in a line, before any window opens.
    if (!useDataSet(program, !options.dataFolder.empty())) return kStatusFailed;

    // Block the end signals before any thread exists, so that every thread inherits it.
    sigset_t signals = endSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string error;
    if (SDL_Init(SDL_INIT_EVENTS) != 0 || !startVideo(&error)) {
        if (error.empty()) error = SDL_GetError();
        SDL_Quit();
        return noDisplay(program, error.c_str());
    }
    SDL_Window* window = SDL_CreateWindow("Snorkelvisan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_RESIZABLE);
    Hardware hw{window, Presenter{}, FullScreen{}, 0};
    hw.presenter.scaling = options.scaling;
    if (!window || !presenterOpen(hw.presenter, window, &error)) {
        if (window) SDL_DestroyWindow(window);
        else error = SDL_GetError();
        SDL_Quit();
        return noDisplay(program, error.c_str());
    }
    if (options.fullScreen) fullScreenSet(window, hw.fullScreen, true);
    hw.refreshNs = refreshPeriodNs(window);
    wakeEvent = SDL_RegisterEvents(1);
    SDL_StartTextInput();

    vgaReset();
    keyBufferReset();
    clockStart = std::chrono::steady_clock::now();
    presentScreen(hw.presenter, windowNowNs(), true);  // the first frame, before the program runs

    std::thread(watchSignals).detach();
    std::thread demo(runDemo, entry);
    runHardware(hw, demo);

    if (demo.joinable()) demo.join();
    stopWakeUps();
    presenterClose(hw.presenter);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::fflush(stdout);
    return hw.exitStatus;
}
