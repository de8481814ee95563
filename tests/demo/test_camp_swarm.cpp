// SPDX-License-Identifier: MIT
// The camp, bear and swarm scenes on scripted song positions.
#include <gtest/gtest.h>

#include <cstdio>

#include "demo/demo.h"
#include "fixture_data.h"
#include "gfx/sprite.h"
#include "platform/engine.h"
#include "support/fake_engine.h"
#include "support/isolated_run.h"
#include "trace_view.h"

namespace {

const char* const kSpriteFiles[9] = {"indi1.spr", "indi2.spr",   "d_indi1.spr", "cp1.spr",    "cp2.spr",
                                     "cp3.spr",   "d_indi2.spr", "d_indi3.spr", "d_indi4.spr"};
const std::uint8_t kBases[9] = {5, 15, 100, 120, 130, 140, 140, 150, 160};

void loadSprites() {
    for (int i = 0; i < 9; ++i) loadSprite(&sprites[i], kSpriteFiles[i], kBases[i], 0);
}

int camp() {
    loadSprites();
    enginePlay();
    campScene();
    return 0;
}

int bearAndSwarm() {
    loadSprites();
    enginePlay();
    bearScene();
    swarmScene();
    return 0;
}

RunResult runWith(int (*entry)(), std::vector<FakePosition> positions, std::vector<VirtualKey> keys = {}) {
    fakeEngine = FakeEngineScript{};
    fakeEngine.positions = std::move(positions);
    VirtualConfig c;
    c.keys = std::move(keys);
    c.timeLimitNs = 120LL * 1000000000;
    return runIsolated(entry, c, makeFixtureDir());
}

std::int64_t ms(double v) { return std::int64_t(v * 1e6); }

}  // namespace

TEST(CampScene, FirstPhaseAlwaysRunsItsTwentyFourStepsAndThenEndsAtPositionSix) {
    struct Case {
        const char* what;
        std::vector<FakePosition> positions;
        int steps;
    };
    const Case cases[] = {
        {"position already 6", {{0, 6}}, 24},
        {"position 6 after 10 s", {{0, 0}, {10000, 6}}, -1},
    };
    for (const Case& c : cases) {
        RunResult r = runWith(camp, c.positions);
        ASSERT_EQ(r.status, 0) << c.what << r.stderrText;
        std::vector<Event> e = eventsOf(r.trace);
        int steps = countEvents(e, "delay 200");
        if (c.steps > 0) {
            EXPECT_EQ(steps, c.steps) << c.what;
        } else {
            EXPECT_GT(steps, 24) << c.what;
            int last = findEvent(e, "exit");
            EXPECT_GE(e[last].ms, 10000.0);
            EXPECT_LT(e[last].ms, 10000.0 + 215.0);
        }
        // Set-up order: background at once, then its palette, then the figure's two palettes.
        int bg = findEvent(e, "open indiabak.sci");
        EXPECT_EQ(e[bg + 1].what.substr(0, 9), "show main");
        EXPECT_EQ(e[bg + 2].what.substr(0, 7), "palette");
        EXPECT_EQ(e[bg + 3].what.substr(0, 8), "entry 5 ");
        EXPECT_EQ(e[bg + 6].what.substr(0, 9), "entry 15 ");
        // Each step: delay, retrace, copy.
        int step = findEvent(e, "delay 200");
        EXPECT_EQ(e[step + 1].what, "retrace");
        EXPECT_EQ(e[step + 2].what.substr(0, 9), "show main");
    }
}

TEST(CampScene, WithoutMusicItDancesUntilAKey) {
    RunResult r = runWith(camp, {{0, 0}}, {{ms(20000), 'k', 0x25}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    EXPECT_GT(countEvents(e, "delay 200"), 90);
    int key = findEvent(e, "keypress");
    EXPECT_EQ(countEvents(e, "delay 200", key), 0);
}

TEST(CampScene, TheFigureAlternatesFramesOnTheScreen) {
    // After a key at 1 s (four steps and a bit), the screen shows a frame of the figure at
    // x = 100, y = 150 over the background.
    RunResult r = runWith(camp, {{0, 0}}, {{ms(1000), 'k', 0x25}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<unsigned char> background = fixturePixels("indiabak.sci");
    // The fixture frames have transparent corners; pixel (1, 0) of each is opaque.
    std::uint8_t shown = r.screen[150 * 320 + 101];
    EXPECT_NE(shown, background[150 * 320 + 101]);
    EXPECT_TRUE(shown == 5 + 1 || shown == 5 + 2 || shown == 15 + 1 || shown == 15 + 2) << int(shown);
    EXPECT_EQ(r.screen[150 * 320 + 100], background[150 * 320 + 100]);  // transparent corner
    std::vector<Event> e = eventsOf(r.trace);
    std::vector<std::string> hashes;
    for (const Event& ev : e)
        if (ev.what.rfind("show main", 0) == 0) hashes.push_back(ev.what);
    ASSERT_GE(hashes.size(), 4u);
    EXPECT_NE(hashes[1], hashes[2]);  // the two frames differ
    EXPECT_EQ(hashes[1], hashes[3]);  // and take turns
}

TEST(BearAndSwarm, BearShowsTwoSecondsAndTheSwarmGrowsUntilTheSongWraps) {
    RunResult r = runWith(bearAndSwarm, {{0, 7}, {5000, 0}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    int delay = findEvent(e, "delay 2000");
    ASSERT_GE(delay, 0);
    int swarm = findEvent(e, "show main", delay);
    EXPECT_EQ(e[swarm + 1].what, "entry 0 0 0 0");
    // Nine sprite palettes in index order: bases 5, 15, 100, 120, 130, 140, 140, 150, 160, three
    // colours each (the fixture's), and nothing else before the first step.
    std::vector<int> entries;
    for (int i = swarm + 2; i < int(e.size()) && e[i].what.rfind("entry ", 0) == 0; ++i)
        entries.push_back(std::stoi(e[i].what.substr(6)));
    std::vector<int> want;
    for (int base : {5, 15, 100, 120, 130, 140, 140, 150, 160})
        for (int k = 0; k < 3; ++k) want.push_back(base + k);
    EXPECT_EQ(entries, want);
    int steps = countEvents(e, "delay 100");
    EXPECT_GT(steps, 20);
    // The first step shows the black canvas again; every later one shows four more sprites.
    int firstStep = findEvent(e, "show main", swarm + 1);
    EXPECT_EQ(e[firstStep].what, e[swarm].what);
    std::string previous = e[firstStep].what;
    for (int i = firstStep + 1; i < int(e.size()); ++i) {
        if (e[i].what.rfind("show main", 0) != 0) continue;
        EXPECT_NE(e[i].what, previous);
        previous = e[i].what;
    }
    EXPECT_LT(e.back().ms, 5000.0 + 120.0);
}

TEST(BearAndSwarm, SwarmWithThePositionAlreadyAtOneOnlyClearsToBlack) {
    RunResult r = runWith(bearAndSwarm, {{0, 1}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    EXPECT_EQ(countEvents(e, "delay 100"), 0);
    EXPECT_GE(findEvent(e, "entry 0 0 0 0"), 0);
    for (unsigned char p : r.screen) ASSERT_EQ(p, 0);
    EXPECT_EQ(r.dac[0] | r.dac[1] | r.dac[2], 0);
}

TEST(BearAndSwarm, KeyDuringASwarmStepIsSeenAfterTheCopyBeforeAnyDrawing) {
    RunResult r = runWith(bearAndSwarm, {{0, 7}}, {{ms(2550), 'k', 0x25}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    int key = findEvent(e, "keypress");
    // The step in progress copies its canvas, sees the key and returns: no further delay.
    EXPECT_EQ(countEvents(e, "delay 100", key), 0);
    EXPECT_GE(findEvent(e, "show main", key), 0);
}

namespace {

// The trace's "random N" and "sprite main X Y WxH" lines in order, from the event `from` on.
struct Placement {
    std::vector<unsigned> draws;  // the draws since the sprite before
    int x, y;
    std::string size;
};

std::vector<Placement> placementsFrom(const std::vector<Event>& e, int from) {
    std::vector<Placement> out;
    std::vector<unsigned> draws;
    for (int i = from; i < int(e.size()); ++i) {
        unsigned n = 0;
        int x = 0, y = 0;
        char size[16] = {};
        if (std::sscanf(e[i].what.c_str(), "random %u", &n) == 1) {
            draws.push_back(n);
        } else if (std::sscanf(e[i].what.c_str(), "sprite main %d %d %15s", &x, &y, size) == 3) {
            out.push_back({draws, x, y, size});
            draws.clear();
        }
    }
    return out;
}

std::string sizeOf(int index) {
    auto [w, h] = fixtureSpriteSize(index);
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

TEST(CampScene, TheRandomStepsPutTheFigureAtTheirDrawModulo300OnRow150) {
    RunResult r = runWith(camp, {{0, 0}, {12000, 6}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Placement> p = placementsFrom(eventsOf(r.trace), 0);
    ASSERT_GT(p.size(), 25u);
    for (std::size_t k = 0; k < p.size(); ++k) {
        const bool fixed = k <= 24;  // the set-up's drawing and the 24 fixed steps
        ASSERT_EQ(p[k].draws.size(), fixed ? 0u : 1u) << "drawing " << k;
        EXPECT_EQ(p[k].x, fixed ? 100 : int(p[k].draws[0] % 300)) << "drawing " << k;
        EXPECT_EQ(p[k].y, 150) << "drawing " << k;
        EXPECT_EQ(p[k].size, sizeOf(k % 2 == 0 ? 1 : 0)) << "drawing " << k;  // frames 1, 0, 1, ...
    }
}

TEST(BearAndSwarm, EachSpriteIsPlacedByThreeDrawsInTheOrderYXIndex) {
    RunResult r = runWith(bearAndSwarm, {{0, 7}, {4000, 0}});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    std::vector<Placement> p = placementsFrom(e, findEvent(e, "delay 2000"));
    ASSERT_GE(p.size(), 40u);
    ASSERT_EQ(p.size() % 4, 0u);  // whole steps only
    for (std::size_t k = 0; k < p.size(); ++k) {
        ASSERT_EQ(p[k].draws.size(), 3u) << "sprite " << k;
        const unsigned* d = p[k].draws.data();
        EXPECT_EQ(p[k].y, int(d[0] % 150)) << "sprite " << k;
        EXPECT_EQ(p[k].x, int(d[1] % 300)) << "sprite " << k;
        // The first of each step is a frame of the figure (0 or 1), the other three 2..8.
        const int index = k % 4 == 0 ? int(d[2] % 2) : 2 + int(d[2] % 7);
        EXPECT_EQ(p[k].size, sizeOf(index)) << "sprite " << k;
    }
}
