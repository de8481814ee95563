// SPDX-License-Identifier: MIT
// Sound start-up and shutdown against the scripted engine: the order of the calls, their
// arguments, every message and both ways the program ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "support/fake_engine.h"
#include "music/sound.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "support/isolated_run.h"

namespace {

// Expected in two cases below: when MSE.CFG is missing, and when it is there but holds device 0.
const char kNoSound[] = "No Sound selected in SETUP. Please run SETUP.\n";

// Builds the ten bytes of an MSE.CFG record: five 16-bit words, low byte first. config(5) begins
// 05 00 20 02 05 00 01 00, and the port 0x220 shows up in the trace as decimal 544. The parameters
// are words rather than bytes so that a test can put something in the high bytes of IRQ and DMA.
std::vector<std::uint8_t> config(std::uint16_t device, std::uint16_t port = 0x220, std::uint16_t irq = 5,
                                 std::uint16_t dma = 1) {
    // The fifth word is filler that must not turn up in any expected event. It has to be present,
    // though, because a file of fewer than ten bytes is reported as damaged.
    const std::uint16_t words[5] = {device, port, irq, dma, 0xBEEF};
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : words) {
        out.push_back(std::uint8_t(w));
        out.push_back(std::uint8_t(w >> 8));
    }
    return out;
}

// A folder with "MSE.CFG" (unless `cfg` is null) and the module file (unless `module` is false).
std::string folder(const std::vector<std::uint8_t>* cfg, bool module = true) {
    std::string dir = makeDataDir("/nonexistent");
    // Null and empty differ here: a null pointer leaves the file out, while an empty vector still
    // writes an MSE.CFG of zero bytes.
    if (cfg) writeBytes(dir + "/MSE.CFG", *cfg);
    // The first four bytes are what the expected load event shows as 47444dfe, so changing them
    // here means changing those strings too.
    if (module) writeBytes(dir + "/vup-indi.gdm", {'G', 'D', 'M', 0xFE, 1, 2, 3, 4, 5, 6, 7, 8});
    return dir;
}

// After startSound: whether the module's handle can still be read.
void traceModuleHandle() {
    // Without a load there is no handle to test, so runs that stop earlier have neither an "open"
    // nor a "closed" event.
    if (loadedHandle == -1) return;
    char c;
    // The state is found by trying to read one byte: a read that returns zero counts as closed.
    traceEvent("test module %s", fileRead(loadedHandle, &c, 1) ? "open" : "closed");
}

// The mode switch comes first because run() drops every event before "mode 13". The last event
// proves that startSound came back to its caller; if it ends the program instead, that event is
// missing and the status is not this function's 0.
int startOnly() {
    setGraphicsMode();
    startSound("vup-indi.gdm");
    traceModuleHandle();
    traceEvent("test returned");
    return 0;
}

// Has no marker events of its own, so what follows "engine play" in the trace comes from stopSound
// and the program's exit alone.
int startAndStop() {
    setGraphicsMode();
    startSound("vup-indi.gdm");
    stopSound();
    return 0;
}

// What the tests compare, reduced to parts that do not depend on timing.
struct StartUpRun {
    int status;
    std::vector<std::string> events;   // the trace without times, from the switch to graphics on
    std::vector<std::string> console;  // console texts, line breaks as they are
};

// Runs `entry` in isolation and turns its trace into comparable events. The caller must have
// filled in fakeEngine before this call, since the script has to be in place when the run starts.
StartUpRun run(int (*entry)(), const std::string& dir) {
    RunResult r = runIsolated(entry, VirtualConfig{}, dir);
    StartUpRun out{r.status, {}, {}};
    // Once set, this stays set, and "mode 13" itself is kept. So events[0] is the mode switch and
    // events[1] the opening of MSE.CFG, which the tests that index events rely on.
    bool started = false;
    for (const std::string& line : r.trace) {
        std::string e = eventOf(line);
        started = started || e == "mode 13";
        // The colour table after each BIOS call is the display's business, not start-up's.
        if (!started || e.rfind("dac ", 0) == 0) continue;
        out.events.push_back(e);
        if (e.rfind("console \"", 0) == 0) {
            std::string text;
            // The prefix up to and including the opening quote is 9 characters long, and the
            // closing quote is one more, hence size - 10. For an event of 14 characters this
            // leaves the 4 between the quotes.
            std::string quoted = e.substr(9, e.size() - 10);
            for (std::size_t i = 0; i < quoted.size(); ++i) {
                // Undoes the trace's escapes: a backslash and n become a line break, and a
                // backslash before another character gives that character. A lone backslash at the
                // very end is kept as it is.
                if (quoted[i] == '\\' && i + 1 < quoted.size()) {
                    ++i;
                    text += quoted[i] == 'n' ? '\n' : quoted[i];
                } else {
                    text += quoted[i];
                }
            }
            out.console.push_back(text);
        }
    }
    return out;
}

// Matches on the beginning of an event, so a short prefix such as "engine " stands for every
// engine call at once.
bool has(const StartUpRun& r, const std::string& prefix) {
    for (const std::string& e : r.events)
        if (e.rfind(prefix, 0) == 0) return true;
    return false;
}

// Gives the first match, or -1 if there is none; callers check for that before they use the index.
int indexOf(const StartUpRun& r, const std::string& prefix) {
    for (std::size_t i = 0; i < r.events.size(); ++i)
        if (r.events[i].rfind(prefix, 0) == 0) return int(i);
    return -1;
}

// Compares the complete list, so an additional, missing or reordered call fails. The numbers 544 5
// 1 are the port 0x220, the IRQ and the DMA channel from config(5), and the module must already be
// closed when startSound returns.
TEST(SoundStartUp, StartsTheDriverThenTheSongInOrderAndStaysInGraphics) {
    fakeEngine = FakeEngineScript{};
    std::vector<std::uint8_t> cfg = config(5);
    StartUpRun r = run(startOnly, folder(&cfg));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.events, (std::vector<std::string>{
                            "mode 13",
                            "open MSE.CFG ok",
                            "engine openDriver SB16.MSE 0 45 4096 544 5 1 -> 0",
                            "open vup-indi.gdm ok",
                            "engine hasExpandedMemory -> 0",
                            "engine loadSong 47444dfe 0 0 -> 0",
                            "engine beginMixing 8 0",
                            "engine play",
                            "test module closed",
                            "test returned",
                            "exit 0",
                        }));
}

TEST(SoundStartUp, EachDeviceOpensItsDriverWithTheRecordsSettingsAndTheirLowBytes) {
    // In order of device number from 1, so device d is found at index d - 1.
    const char* const drivers[6] = {"GUS.MSE", "SB1X.MSE", "SB2X.MSE", "SBPRO.MSE", "SB16.MSE", "PAS.MSE"};
    fakeEngine = FakeEngineScript{};
    for (std::uint16_t device = 1; device <= 6; ++device) {
        // High bytes of IRQ and DMA are not passed on.
        std::vector<std::uint8_t> cfg =
            config(device, std::uint16_t(0x200 + 0x10 * device), 0x0100 | device, 0x0200 | (device % 4));
        // Device 5, for example, gets port 0x250, IRQ word 0x0105 and DMA word 0x0201, and the
        // driver must be opened with 592 5 1.
        StartUpRun r = run(startOnly, folder(&cfg));
        std::string expected = std::string("engine openDriver ") + drivers[device - 1] + " 0 45 4096 " +
                               std::to_string(0x200 + 0x10 * device) + " " + std::to_string(device) + " " +
                               std::to_string(device % 4) + " -> 0";
        // Index 2 follows the mode switch and the opening of MSE.CFG.
        EXPECT_EQ(r.events.at(2), expected) << "device " << device;
    }
}

struct DriverCase {
    std::uint8_t code;
    const char* message;
};

// A driver that fails does not end the program: startSound prints one message, leaves the module
// file unopened and returns. Codes with no text of their own, here 5, 13 and above, share a
// message that carries the number.
TEST(SoundStartUp, EveryDriverResultPrintsItsMessageAndReturnsWithNoSong) {
    const DriverCase cases[] = {
        {1, "Base I/O address autodetection failure\n"},
        {2, "IRQ level autodetection failure\n"},
        {3, "DMA channel autodetection failure\n"},
        {4, "DMA channel not supported\n"},
        {5, "Unknown error on MSE startup 5\n"},
        {6, "Sound device does not respond\n"},
        {7, "Memory control blocks destroyed\n"},
        {8, "Insufficient memory for mixing buffers\n"},
        {9, "Insufficient memory for MSE file\n"},
        {10, "MSE has invalid identification string (corrupt/non-existant)\n"},
        {11, "MSE disk read failure\n"},
        {12, "MVSOUND.SYS not loaded (required for PAS use)\n"},
        {13, "Unknown error on MSE startup 13\n"},
        {200, "Unknown error on MSE startup 200\n"},
        {255, "Unknown error on MSE startup 255\n"},
    };
    std::vector<std::uint8_t> cfg = config(5);
    for (const DriverCase& c : cases) {
        // A fresh script for each case keeps the code set for one from reaching the next.
        fakeEngine = FakeEngineScript{};
        fakeEngine.driverResult = c.code;
        StartUpRun r = run(startOnly, folder(&cfg));
        EXPECT_EQ(r.status, 0) << int(c.code);
        EXPECT_EQ(r.console, std::vector<std::string>{c.message}) << int(c.code);
        EXPECT_FALSE(has(r, "open vup-indi.gdm")) << int(c.code);
        EXPECT_FALSE(has(r, "engine loadSong")) << int(c.code);
        EXPECT_FALSE(has(r, "engine beginMixing")) << int(c.code);
        EXPECT_FALSE(has(r, "mode 03")) << "the display stays in graphics, code " << int(c.code);
        EXPECT_TRUE(has(r, "test returned")) << int(c.code);
    }
}

struct LoadCase {
    std::uint16_t code;
    const char* message;
};

// Here the driver has started and the module is open, so the failure path has a file to close.
// Neither mixing nor playing may begin after it.
TEST(SoundStartUp, EveryLoadResultPrintsItsMessageClosesTheModuleAndReturns) {
    const LoadCase cases[] = {
        {1, "Module is corrupt\n"},
        {2, "Could not autodetect module type\n"},
        {3, "Bad format ID\n"},
        {4, "Out of memory\n"},
        {5, "Cannot unpack samples\n"},
        {6, "AdLib samples not supported\n"},
        {7, "Unknown load error: 7\n"},
        {300, "Unknown load error: 300\n"},
        {65535, "Unknown load error: 65535\n"},
    };
    std::vector<std::uint8_t> cfg = config(1, 0x240, 11, 1);
    for (const LoadCase& c : cases) {
        fakeEngine = FakeEngineScript{};
        fakeEngine.loadResult = c.code;
        StartUpRun r = run(startOnly, folder(&cfg));
        EXPECT_EQ(r.status, 0) << c.code;
        EXPECT_EQ(r.console, std::vector<std::string>{c.message}) << c.code;
        EXPECT_TRUE(has(r, "test module closed")) << c.code;
        EXPECT_FALSE(has(r, "engine beginMixing")) << c.code;
        EXPECT_FALSE(has(r, "engine play")) << c.code;
        EXPECT_FALSE(has(r, "mode 03")) << c.code;
    }
}

// The flag is the last argument in the load event: with flag 1 the call reads "engine loadSong
// 47444dfe 0 1 -> 0".
TEST(SoundStartUp, TheExpandedMemoryFlagGoesIntoTheLoadStatus) {
    std::vector<std::uint8_t> cfg = config(5);
    for (std::uint8_t flag : {std::uint8_t(0), std::uint8_t(1)}) {
        fakeEngine = FakeEngineScript{};
        fakeEngine.expandedMemory = flag;
        StartUpRun r = run(startOnly, folder(&cfg));
        EXPECT_TRUE(has(r, "engine loadSong 47444dfe 0 " + std::to_string(flag) + " -> 0")) << int(flag);
    }
}

// The entries have to be counted one by one. In the case with holes, entries 0, 2 and 31 are in
// use and the answer is 3; stopping at the first 255 would give 1, and taking the highest used
// index would give 32.
TEST(SoundStartUp, TheChannelCountIsThePanMapsEntriesThatAreNot255) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> used;  // indices of entries that are not 255
        int channels;
    };
    std::vector<std::uint8_t> all(32);
    for (int i = 0; i < 32; ++i) all[std::size_t(i)] = std::uint8_t(i);
    const Case cases[] = {
        {"all 255", {}, 0},
        {"none 255", all, 32},
        {"the first six", {0, 1, 2, 3, 4, 5}, 6},
        {"with holes", {0, 2, 31}, 3},
    };
    std::vector<std::uint8_t> cfg = config(5);
    for (const Case& c : cases) {
        fakeEngine = FakeEngineScript{};
        for (auto& p : fakeEngine.panMap) p = 255;
        // The remainder keeps the value within 0 to 16, so a used entry can never become 255 by
        // accident; index 31 gets 14.
        for (std::uint8_t i : c.used) fakeEngine.panMap[i] = std::uint8_t(i % 17);
        StartUpRun r = run(startOnly, folder(&cfg));
        EXPECT_TRUE(has(r, "engine beginMixing " + std::to_string(c.channels) + " 0")) << c.what;
    }
}

// Unlike the driver and load failures, this one leaves graphics mode, yet it still returns to the
// caller with status 0.
TEST(SoundStartUp, AMissingModulePrintsItsNameThenSwitchesToTextAndReturns) {
    fakeEngine = FakeEngineScript{};
    std::vector<std::uint8_t> cfg = config(5);
    StartUpRun r = run(startOnly, folder(&cfg, false));
    EXPECT_EQ(r.status, 0);
    // Events keep the trace's escaped form, so the line break is searched for as a backslash and
    // an n.
    int message = indexOf(r, "console \"Can't find file vup-indi.gdm\\n\"");
    ASSERT_GE(message, 0);
    // Directly after the message, with no event between them.
    EXPECT_EQ(indexOf(r, "mode 03"), message + 1);
    EXPECT_FALSE(has(r, "engine hasExpandedMemory"));
    EXPECT_FALSE(has(r, "engine loadSong"));
    EXPECT_TRUE(has(r, "test returned"));
}

struct EndCase {
    const char* what;
    std::vector<std::uint8_t> cfg;  // empty: no file
    // Decides whether MSE.CFG is written at all. The "empty" case needs it, because its bytes
    // equal those of the case with no file.
    bool file;
    const char* message;
};

// These failures end the program inside startSound, which is why "test returned" must be missing.
// The device is read as unsigned, so 0xFFFF is reported as 65535, and the size check counts bytes:
// four bytes give "4 of 10".
TEST(SoundStartUp, NoUsableConfigurationEndsTheProgramWithStatus1InGraphics) {
    const EndCase cases[] = {
        {"no MSE.CFG", {}, false, kNoSound},
        {"device 0", config(0), true, kNoSound},
        {"device 7", config(7), true, "MSE.CFG selects sound device 7, which does not exist. Please run SETUP.\n"},
        {"device -1", config(0xFFFF), true,
         "MSE.CFG selects sound device 65535, which does not exist. Please run SETUP.\n"},
        {"4 bytes", {5, 0, 0x20, 0x02}, true, "MSE.CFG is damaged (4 of 10 bytes). Please run SETUP.\n"},
        {"empty", {}, true, "MSE.CFG is damaged (0 of 10 bytes). Please run SETUP.\n"},
    };
    for (const EndCase& c : cases) {
        fakeEngine = FakeEngineScript{};
        StartUpRun r = run(startOnly, folder(c.file ? &c.cfg : nullptr));
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.console, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(r.events.at(1), std::string("open MSE.CFG ") + (c.file ? "ok" : "failed")) << c.what;
        // Covers every engine call, the opening of a driver included.
        EXPECT_FALSE(has(r, "engine ")) << c.what;
        EXPECT_FALSE(has(r, "open vup-indi.gdm")) << c.what;
        EXPECT_FALSE(has(r, "mode 03")) << c.what;
        EXPECT_FALSE(has(r, "test returned")) << c.what;
    }
}

TEST(SoundShutdown, StopSoundMakesItsFiveCallsInOrderTextModeLast) {
    fakeEngine = FakeEngineScript{};
    std::vector<std::uint8_t> cfg = config(5);
    StartUpRun r = run(startAndStop, folder(&cfg));
    int play = indexOf(r, "engine play");
    ASSERT_GE(play, 0);
    // Everything after the start of the music, up to the exit. The comparison is exact, so a sixth
    // call from stopSound would fail as well.
    std::vector<std::string> after(r.events.begin() + play + 1, r.events.end());
    EXPECT_EQ(after, (std::vector<std::string>{"engine halt", "engine endMixing", "engine dropSong",
                                               "engine closeDriver", "mode 03", "screen 0 0 \"\"", "exit 0"}));
}

}  // namespace
