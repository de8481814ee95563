// SPDX-License-Identifier: MIT
// The whole demo on the virtual machine with the real data set and the real engine playing our
// song: every scene in order, in time with the cue channel, and the key cases.
#include <gtest/gtest.h>

#include "demo/demo.h"
#include "support/isolated_run.h"

namespace {

struct Event {
    double ms;
    std::string what;
};

std::vector<Event> eventsOf(const RunResult& r) {
    std::vector<Event> out;
    for (const std::string& line : r.trace) out.push_back({timeOf(line), eventOf(line)});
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
