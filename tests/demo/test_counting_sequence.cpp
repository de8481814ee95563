// SPDX-License-Identifier: MIT
// The counting sequence's beat detection and key tests, on scripted meters.
#include <gtest/gtest.h>

#include "demo/demo.h"
#include "support/fake_engine.h"
#include "platform/engine.h"
#include "fixture_data.h"
#include "support/isolated_run.h"
#include "trace_view.h"

namespace {

int runCounting() {
    countingSequence();
    return keyTest() ? 7 : 0;  // 7: the sequence returned with a key still waiting
}

// The sequence on its own, after enginePlay, with beats every 500 ms from `firstBeat`.
int playAndCount() {
    enginePlay();
    return runCounting();
}

RunResult runWith(const std::vector<FakeNote>& notes, std::vector<VirtualKey> keys = {}) {
    fakeEngine = FakeEngineScript{};
    fakeEngine.notes = notes;
    VirtualConfig c;
    c.keys = std::move(keys);
    c.timeLimitNs = 60LL * 1000000000;
    return runIsolated(playAndCount, c, makeFixtureDir());
}

std::int64_t ms(double v) { return std::int64_t(v * 1e6); }

int shows(const std::vector<Event>& e) { return countEvents(e, "show "); }

}  // namespace

TEST(CountingSequence, TwentyShowingsOnTwentyBeats) {
    RunResult r = runWith(steadyBeat(100, 30000, 400));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    EXPECT_EQ(shows(e), 20);
    EXPECT_EQ(countEvents(e, "delay 2000"), 1);
    // The last showing is the twentieth beat; the sequence does not wait for a twenty-first.
    int last = findEvent(e, "delay 2000");
    EXPECT_NEAR(e[last].ms, 100 + 19 * 400, 14.3);
}

TEST(CountingSequence, APollResultOfExactlyThreeIsABeat) {
    // The engine's setting call returns the meter after the change, so a poll of a meter at v
    // gives v - 1: a note of volume 4 polls as exactly 3, one of volume 3 as 2.
    struct Case {
        std::uint8_t volume;
        bool shown;
    };
    for (Case c : {Case{3, false}, Case{4, true}, Case{64, true}}) {
        std::vector<FakeNote> notes = {{100, 4, c.volume}};
        // Beats that are loud enough follow later, so every run ends.
        for (FakeNote n : steadyBeat(5000, 30000, 400)) notes.push_back(n);
        RunResult r = runWith(notes);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        std::vector<Event> e = eventsOf(r.trace);
        int first = findEvent(e, "show ");
        ASSERT_GE(first, 0);
        EXPECT_EQ(e[first].ms < 1000, c.shown) << "volume " << int(c.volume);
    }
}

TEST(CountingSequence, KeyTestsFallWhereTheTableSaysThem) {
    struct Case {
        const char* what;
        double keyAtMs;
        int shows;          // showings before the sequence returns
        bool fullSequence;  // the final 2000 ms wait happens
    };
    // Beats at 100, 500, 900, ...: showing n (1-based) at 100 + 400 (n-1).
    const Case cases[] = {
        {"during the first wait: seen after showing 1 and its beat wait", 50, 1, false},
        {"during the beat wait after showing 1: seen when it ends", 300, 1, false},
        {"during the beat wait after showing 2: showing 3 still happens", 700, 3, false},
        {"after the nineteenth key test: not shortened", 100 + 18 * 400 + 200, 20, true},
    };
    for (const Case& c : cases) {
        RunResult r = runWith(steadyBeat(100, 30000, 400), {{ms(c.keyAtMs), 'k', 0x25}});
        ASSERT_EQ(r.status, 7) << c.what << r.stderrText;
        std::vector<Event> e = eventsOf(r.trace);
        EXPECT_EQ(shows(e), c.shows) << c.what;
        EXPECT_EQ(countEvents(e, "delay 2000"), c.fullSequence ? 1 : 0) << c.what;
    }
}

TEST(CountingSequence, SilentMeterStaysAtZeroUntilTheEngineRaisesIt) {
    // Without notes nothing is shown: the run meets its time limit inside the first wait.
    fakeEngine = FakeEngineScript{};
    VirtualConfig c;
    c.timeLimitNs = 2LL * 1000000000;
    RunResult r = runIsolated(playAndCount, c, makeFixtureDir());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(shows(eventsOf(r.trace)), 0);
}
