// SPDX-License-Identifier: MIT
// The whole demo on the virtual machine with the real data set and the real engine playing our
// song: every scene in order, in time with the cue channel, and the key cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "demo/demo.h"
#include "platform/virtual/scripted_keys.h"
#include "support/isolated_run.h"

namespace {

struct Event {
    double ms;
    std::string what;
};

// The program's events (see reportsMachineState).
std::vector<Event> eventsOf(const RunResult& r) {
    std::vector<Event> out;
    for (const std::string& line : r.trace)
        if (!reportsMachineState(eventOf(line))) out.push_back({timeOf(line), eventOf(line)});
    return out;
}

int find(const std::vector<Event>& e, const std::string& prefix, int from = 0) {
    for (int i = from; i < int(e.size()); ++i)
        if (e[i].what.rfind(prefix, 0) == 0) return i;
    return -1;
}

int count(const std::vector<Event>& e, const std::string& prefix, int from, int to) {
    int n = 0;
    for (int i = from; i < to; ++i) n += e[i].what.rfind(prefix, 0) == 0;
    return n;
}

RunResult runDemo(std::vector<VirtualKey> keys = {}) {
    VirtualConfig c;
    c.keys = std::move(keys);
    c.timeLimitNs = 400LL * 1000000000;
    return runIsolated(demoMain, c, makeDataDir(SNV_TEST_DATA_DIR));
}

// Checks that every showing of the counting pass that starts at event `from` follows a cue note
// on channel 4 within one retrace plus the file read, and returns the index after the pass.
int expectPassOnBeats(const std::vector<Event>& e, int from, bool firstShowingAtEntry) {
    int shows = 0;
    int i = from;
    for (; i < int(e.size()) && shows < 20; ++i) {
        if (e[i].what.rfind("show ", 0) != 0) continue;
        ++shows;
        if (shows == 1 && firstShowingAtEntry) continue;
        int note = i;
        while (note > from && e[note].what.rfind("note 4 ", 0) != 0) --note;
        EXPECT_GT(note, from) << "showing " << shows << " has no cue note before it";
        EXPECT_LE(e[i].ms - e[note].ms, 14.3) << "showing " << shows;
    }
    EXPECT_EQ(shows, 20);
    return i;
}

}  // namespace

TEST(DemoWithSong, WithoutKeyEveryScenePlaysInOrderInTimeWithTheSong) {
    RunResult r = runDemo();
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r);
    ASSERT_GE(find(e, "engine play"), 0) << "the song did not start";

    int pass1 = find(e, "open a.sci");
    int afterPass1 = expectPassOnBeats(e, pass1, false);
    int camp = find(e, "open indiabak.sci", afterPass1);
    ASSERT_GT(camp, 0);
    EXPECT_EQ(e[camp - 1].what, "delay 2000");
    // The camp dances, 24 fixed steps and then random ones, with no cue note until order 6
    // starts with the first cue of pass 2; the camp sees the order at its next step.
    int pass2 = find(e, "open a.sci", camp);
    ASSERT_GT(pass2, 0);
    EXPECT_GT(count(e, "delay 200", camp, pass2), 24);
    EXPECT_EQ(count(e, "note 4 ", afterPass1, pass2), 1);
    int firstCue = find(e, "note 4 ", afterPass1);
    EXPECT_LT(e[pass2].ms - e[firstCue].ms, 215.0);

    int afterPass2 = expectPassOnBeats(e, pass2, true);
    int bear = find(e, "open nalle.sci", afterPass2);
    ASSERT_GT(bear, 0);
    EXPECT_EQ(e[bear + 3].what, "delay 2000");
    int halt = find(e, "engine halt", bear);
    ASSERT_GT(halt, 0);
    int steps = count(e, "delay 100", bear, halt);
    EXPECT_GT(steps, 50) << "the swarm should grow for a good while";

    int closing = find(e, "open inrbild.sci", halt);
    ASSERT_GT(closing, 0);
    int wait = find(e, "delay 3000", closing);
    int text = find(e, "mode 03", wait);
    EXPECT_DOUBLE_EQ(e[text].ms - e[wait].ms, 3000.0);
    EXPECT_EQ(r.textRows[0], "Snorkelvisan");
    EXPECT_GT(e.back().ms, 90000.0);
    EXPECT_LT(e.back().ms, 130000.0);
}

TEST(DemoWithSong, AKeyAtAnyTimeEndsTheScenesAndTheClosingPictureStillShows) {
    for (double keyMs : {1000.0, 15000.0, 35000.0, 50000.0, 70000.0}) {
        RunResult r = runDemo({{std::int64_t(keyMs * 1e6), ' ', 0x39}});
        ASSERT_EQ(r.status, 0) << keyMs << r.stderrText;
        std::vector<Event> e = eventsOf(r);
        int key = find(e, "keypress");
        int halt = find(e, "engine halt", key);
        ASSERT_GT(halt, key);
        // The scene in progress returns at its next key test; the bear picture's 2000 ms has none.
        EXPECT_LT(e[halt].ms - e[key].ms, 2500.0) << keyMs;
        int wait = find(e, "delay 3000", halt);
        int text = find(e, "mode 03", wait);
        EXPECT_DOUBLE_EQ(e[text].ms - e[wait].ms, 3000.0) << keyMs;
        EXPECT_GE(find(e, "keyread 32", text), 0) << keyMs;
    }
}

namespace {

// The last number of an event ("position 6": 6, "note 4 64": 64).
int lastNumber(const Event& e) { return std::atoi(e.what.c_str() + e.what.rfind(' ') + 1); }

}  // namespace

TEST(DemoWithSong, AnExtendedKeyInEachSceneOrAtTheCreditsIsDrainedWholeAfterThem) {
    const struct {
        const char* keys;
        const char* when;
        int scanCode;
    } cases[] = {
        {"5000:up", "counting pass 1", 0x48},    {"15000:f1", "the camp", 0x3B},
        {"30000:pgdn", "counting pass 2", 0x51}, {"38000:delete", "the bear", 0x53},
        {"50000:f12", "the swarm", 0x86},        {"102000:left", "the closing picture", 0x4B},
    };
    for (const auto& c : cases) {
        std::vector<VirtualKey> keys;
        std::string error;
        ASSERT_TRUE(parseScriptedKeys(c.keys, &keys, &error)) << error;
        RunResult r = runDemo(keys);
        ASSERT_EQ(r.status, 0) << c.when << r.stderrText;
        std::vector<Event> e = eventsOf(r);
        int key = find(e, "keypress 0 " + std::to_string(c.scanCode));
        ASSERT_GE(key, 0) << c.when;
        int halt = find(e, "engine halt");
        if (key < halt) EXPECT_LT(e[halt].ms - e[key].ms, 2500.0) << c.when << ": the scenes went on";
        else EXPECT_GT(count(e, "delay 100", 0, halt), 50) << c.when << ": the swarm should have run whole";
        // Nothing reads a key before the credits; then both codes go, and nothing is left.
        int lastConsole = 0;
        for (int i = 0; i < int(e.size()); ++i)
            if (e[i].what.rfind("console ", 0) == 0) lastConsole = i;
        EXPECT_EQ(count(e, "keyread", 0, lastConsole), 0) << c.when;
        ASSERT_GE(int(e.size()), lastConsole + 4) << c.when;
        EXPECT_EQ(e[lastConsole + 1].what, "keyread 0") << c.when;
        EXPECT_EQ(e[lastConsole + 2].what, "keyread " + std::to_string(c.scanCode)) << c.when;
        EXPECT_EQ(e[lastConsole + 3].what, "exit 0") << c.when;
        std::vector<std::string> screens = eventsStartingWith(r.trace, "screen ");
        ASSERT_EQ(screens.size(), 1u) << c.when << ": the program never waits for a key";
        EXPECT_EQ(eventOf(screens[0]).rfind("screen 17 29 \"Snorkelvisan\\nBesökte Tjotahejt -97\\n", 0), 0u)
            << screens[0];
    }
}

TEST(DemoWithSong, TheCampEndsOnItsFirstStepAtPositionSixAndTheSwarmOnTheWrapToZero) {
    RunResult r = runDemo();
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r);
    int camp = find(e, "open indiabak.sci");
    int pass2 = find(e, "open a.sci", camp);
    ASSERT_GT(pass2, camp);
    int five = find(e, "position 5", camp);
    int six = find(e, "position 6", camp);
    ASSERT_GT(five, camp);
    ASSERT_GT(six, five);
    EXPECT_EQ(count(e, "position ", camp, six), 4) << "the song should pass positions 2 to 5 during the camp";
    // On position 5 the camp kept stepping; on 6 it ended at its next look, with no step more.
    EXPECT_GT(count(e, "delay 200", five, six), 0);
    EXPECT_EQ(count(e, "delay 200", six, pass2), 0);
    EXPECT_LT(e[pass2].ms - e[six].ms, 215.0);

    int swarm = find(e, "open nalle.sci", pass2);
    int halt = find(e, "engine halt", swarm);
    ASSERT_GT(halt, swarm);
    int wrap = swarm;
    while ((wrap = find(e, "position ", wrap + 1)) >= 0 && wrap < halt && lastNumber(e[wrap]) > 1) {
    }
    ASSERT_GT(wrap, swarm);
    ASSERT_LT(wrap, halt) << "the swarm ended without the song coming back to its start";
    EXPECT_EQ(e[wrap].what, "position 0");
    EXPECT_GT(count(e, "delay 100", swarm, wrap), 50);
    EXPECT_EQ(count(e, "delay 100", wrap, halt), 0);
    EXPECT_LT(e[halt].ms - e[wrap].ms, 115.0);
}

TEST(DemoWithSong, TheCountingSequenceLowersTheMeterByOneAPollFromEachCueDownToZero) {
    RunResult r = runDemo();
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r);
    int pass = find(e, "open a.sci");
    int end = find(e, "open indiabak.sci", pass);
    int cues = 0;
    for (int cue = find(e, "note 4 ", pass); cue >= 0 && cue < end; ++cues) {
        int next = find(e, "note 4 ", cue + 1);
        if (next < 0 || next > end) break;
        // The wait reads the meter down to 3, then looks on below it until the next cue; the
        // showing comes between the first lowering and the rest.
        std::vector<int> meters;
        for (int i = cue + 1; i < next; ++i)
            if (e[i].what.rfind("meter ", 0) == 0) meters.push_back(lastNumber(e[i]));
        ASSERT_FALSE(meters.empty()) << "cue at " << e[cue].ms;
        for (std::size_t k = 0; k < meters.size(); ++k)
            EXPECT_EQ(meters[k], lastNumber(e[cue]) - 1 - int(k)) << "cue at " << e[cue].ms;
        EXPECT_EQ(meters.back(), 0) << "cue at " << e[cue].ms;
        cue = next;
    }
    EXPECT_GE(cues, 18);
}
