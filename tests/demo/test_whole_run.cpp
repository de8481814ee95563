// SPDX-License-Identifier: MIT
// Whole runs of the demo on the virtual machine with a scripted engine, checked against the trace.
#include <gtest/gtest.h>

#include "demo/demo.h"
#include "support/fake_engine.h"
#include "fixture_data.h"
#include "platform/common/cp437.h"
#include "support/isolated_run.h"
#include "trace_view.h"

namespace {

const std::vector<std::string> kCountingFiles = {
    "a.sci",        "EN.sci",  "tva.sci",  "tre.sci", "indianer.sci", "fyra.sci", "fem.sci", "6.sci",
    "indianer.sci", "sju.sci", "atta.sci", "nio.sci", "indianer.sci", "tio.sci",  "sma.sci", "indianer.sci"};
// Which buffer each of the twenty showings presents.
const std::vector<std::string> kCountingShows = {"show main", "show alt",  "show main", "show alt",  "show main",
                                                 "show main", "show main", "show main", "show alt",  "show main",
                                                 "show main", "show main", "show alt",  "show main", "show alt",
                                                 "show main", "show main", "show main", "show main", "show main"};

// The song shape the scenes expect: a beat every 500 ms, order 6 at 30 s, the wrap at 60 s.
void scriptSong() {
    fakeEngine = FakeEngineScript{};
    fakeEngine.notes = steadyBeat(0, 100000, 500);
    fakeEngine.positions = {{0, 0}, {30000, 6}, {35000, 7}, {60000, 0}};
}

VirtualConfig configWithKeys(std::vector<VirtualKey> keys = {}) {
    VirtualConfig c;
    c.keys = std::move(keys);
    c.timeLimitNs = 200LL * 1000000000;
    return c;
}

RunResult runDemo(const VirtualConfig& config, const std::vector<std::string>& without = {}) {
    return runIsolated(demoMain, config, makeFixtureDir(without));
}

std::vector<std::string> showsBetween(const std::vector<Event>& e, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i)
        if (e[i].what.rfind("show ", 0) == 0) out.push_back(e[i].what.substr(0, e[i].what.rfind(' ')));
    return out;
}

// Checks the closing part from the end of the scenes: sound off, the closing picture for 3000 ms,
// the credits, exit 0.
void expectClosingPart(const std::vector<Event>& e, int from) {
    int stop = findEvent(e, "engine halt", from);
    ASSERT_GE(stop, 0);
    EXPECT_EQ(e[stop - 1].what, "mode 03");
    EXPECT_EQ(e[stop + 1].what, "engine endMixing");
    EXPECT_EQ(e[stop + 2].what, "engine dropSong");
    EXPECT_EQ(e[stop + 3].what, "engine closeDriver");
    EXPECT_EQ(e[stop + 4].what, "mode 03");
    EXPECT_EQ(e[stop + 5].what, "mode 13");
    EXPECT_EQ(e[stop + 6].what, "open inrbild.sci ok");
    EXPECT_EQ(e[stop + 7].what.substr(0, 9), "show main");
    EXPECT_EQ(e[stop + 8].what.substr(0, 7), "palette");
    EXPECT_EQ(e[stop + 9].what, "delay 3000");
    EXPECT_EQ(e[stop + 10].what, "mode 03");
    EXPECT_DOUBLE_EQ(e[stop + 10].ms - e[stop + 9].ms, 3000.0);
    EXPECT_EQ(countEvents(e, "console", stop), 6);
    EXPECT_EQ(e.back().what, "exit 0");
}

}  // namespace

TEST(WholeRun, WithoutKeyRunsEverySceneInOrderAndEndsWithTheCredits) {
    scriptSong();
    RunResult r = runDemo(configWithKeys());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);

    std::vector<std::string> spriteFiles = openedFiles(e, ".spr");
    EXPECT_EQ(spriteFiles, (std::vector<std::string>{"indi1.spr", "indi2.spr", "d_indi1.spr", "cp1.spr", "cp2.spr",
                                                     "cp3.spr", "d_indi2.spr", "d_indi3.spr", "d_indi4.spr"}));
    int graphics = findEvent(e, "mode 13");
    EXPECT_LT(findEvent(e, "open d_indi4.spr"), graphics);
    // Seeded once, between the sprites and graphics, with the calendar's seconds cut to 16 bits:
    // the virtual calendar starts at 857174400 (1997-03-01), and 857174400 mod 65536 = 29056.
    EXPECT_EQ(countEvents(e, "seed "), 1);
    EXPECT_EQ(e[graphics - 1].what, "seed 29056");
    EXPECT_EQ(e[graphics + 1].what, "open MSE.CFG ok");
    EXPECT_EQ(findEvent(e, "engine openDriver SB16.MSE 0 45 4096 544 5 1 -> 0"), graphics + 2);
    EXPECT_GE(findEvent(e, "engine beginMixing 8"), 0);

    std::vector<std::string> pictures;
    for (const std::string& f : kCountingFiles) pictures.push_back(f);
    pictures.push_back("indiabak.sci");
    for (const std::string& f : kCountingFiles) pictures.push_back(f);
    pictures.push_back("nalle.sci");
    pictures.push_back("inrbild.sci");
    EXPECT_EQ(openedFiles(e, ".sci"), pictures);

    // Pass 1: twenty showings, each within one retrace of its beat.
    int pass1 = findEvent(e, "open a.sci");
    int camp = findEvent(e, "open indiabak.sci");
    EXPECT_EQ(showsBetween(e, pass1, camp), kCountingShows);
    int k = 0;
    for (int i = pass1; i < camp; ++i) {
        if (e[i].what.rfind("show ", 0) != 0) continue;
        EXPECT_EQ(e[i - 1].what.substr(0, 7), "palette");
        EXPECT_EQ(e[i - 2].what, "retrace");
        double beat = 500.0 * k++;
        EXPECT_GE(e[i].ms, beat);
        EXPECT_LE(e[i].ms, beat + 14.3) << "showing " << k;
    }
    EXPECT_EQ(e[camp - 1].what, "delay 2000");

    // Camp: background shown at once, then 24 fixed steps and random steps until order 6.
    EXPECT_EQ(e[camp + 1].what.substr(0, 9), "show main");
    EXPECT_EQ(e[camp + 2].what.substr(0, 7), "palette");
    int pass2 = findEvent(e, "open a.sci", camp);
    int campSteps = countEvents(e, "delay 200", camp, pass2);
    EXPECT_GT(campSteps, 24);
    EXPECT_GE(e[pass2].ms, 30000.0);
    EXPECT_LT(e[pass2].ms, 30000.0 + 215.0);

    // Pass 2: the level is still high from pass 1, so "EN.sci" shows at once.
    int bear = findEvent(e, "open nalle.sci", pass2);
    EXPECT_EQ(showsBetween(e, pass2, bear), kCountingShows);
    int firstShow = findEvent(e, "show main", pass2);
    EXPECT_LT(e[firstShow].ms - e[pass2].ms, 14.3);

    // Bear: palette before the copy, 2000 ms.
    EXPECT_EQ(e[bear + 1].what.substr(0, 7), "palette");
    EXPECT_EQ(e[bear + 2].what.substr(0, 9), "show main");
    EXPECT_EQ(e[bear + 3].what, "delay 2000");

    // Swarm: black canvas, colour 0 black, the nine palettes, steps until the song wraps.
    int swarm = bear + 4;
    EXPECT_EQ(e[swarm].what.substr(0, 9), "show main");
    EXPECT_EQ(e[swarm + 1].what, "entry 0 0 0 0");
    int end = findEvent(e, "engine halt", swarm);
    int steps = countEvents(e, "delay 100", swarm, end);
    EXPECT_GT(steps, 100);
    int lastStep = end;
    while (e[lastStep].what != "delay 100") --lastStep;
    EXPECT_LT(e[lastStep].ms, 60000.0);
    EXPECT_GE(e[end].ms, 60000.0);
    EXPECT_LT(e[end].ms, 60000.0 + 120.0);

    expectClosingPart(e, swarm);
    EXPECT_EQ(r.textRows[0], "Snorkelvisan");
    EXPECT_EQ(r.textRows[1], "Bes\x94kte Tjotahejt -97");
    EXPECT_EQ(r.mode, 0x03);
}

TEST(WholeRun, KeyWaitingAtStartSkipsEverySceneButNotTheClosingPicture) {
    scriptSong();
    RunResult r = runDemo(configWithKeys({{0, 'x', 0x2D}}));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    EXPECT_EQ(openedFiles(e, ".sci"), std::vector<std::string>{"inrbild.sci"});
    expectClosingPart(e, 0);
    // The key stays in the buffer until the final drain, after the credits.
    int read = findEvent(e, "keyread 120");
    EXPECT_GT(read, findEvent(e, "console"));
}

TEST(WholeRun, KeyDuringTheCampSceneEndsItAtTheStepAndTheClosingPictureStillShows) {
    scriptSong();
    // Pass 1 ends after 19 beats plus 2000 ms: about 11.5 s; the key comes during the fixed steps.
    RunResult r = runDemo(configWithKeys({{13000LL * 1000000, ' ', 0x39}}));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    int camp = findEvent(e, "open indiabak.sci");
    int key = findEvent(e, "keypress");
    int stop = findEvent(e, "engine halt");
    ASSERT_GT(key, camp);
    // The step in progress finishes: at most its retrace and copy follow the key, no further delay.
    EXPECT_EQ(countEvents(e, "delay 200", key, stop), 0);
    EXPECT_EQ(findEvent(e, "open a.sci", camp), -1);
    expectClosingPart(e, camp);
}

TEST(WholeRun, KeysDuringTheClosingPictureAndAnExtendedKeyAreDrainedAfterTheCredits) {
    scriptSong();
    // A key at 2 s ends pass 1; an extended key (0, then scan code 48h) arrives during the closing picture.
    RunResult r = runDemo(configWithKeys({{2000LL * 1000000, 'q', 0x10}, {3500LL * 1000000, 0, 0x48}}));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Event> e = eventsOf(r.trace);
    int delay = findEvent(e, "delay 3000");
    ASSERT_GE(delay, 0);
    int credits = findEvent(e, "console", delay);
    int reads = 0;
    for (int i = credits; i < int(e.size()); ++i)
        if (e[i].what.rfind("keyread", 0) == 0) ++reads;
    EXPECT_EQ(reads, 3);  // 'q', then 0 and 48h of the extended key
    EXPECT_GE(findEvent(e, "keyread 72", credits), 0);
    EXPECT_EQ(countEvents(e, "keyread", 0, credits), 0);
}

TEST(WholeRun, MissingClosingPictureShowsTheSwedishMessageWaitsForAKeyAndExitsOne) {
    scriptSong();
    RunResult r = runDemo(configWithKeys({{0, 'x', 0x2D}, {1LL * 1000000000, 13, 0x1C}}), {"inrbild.sci"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.mode, 0x03);
    EXPECT_EQ(r.textRows[0], "Kan inte \x94ppna filen inrbild.sci");
    EXPECT_EQ(r.textRows[1], "Tryck en knapp!");
    std::vector<Event> e = eventsOf(r.trace);
    EXPECT_GE(findEvent(e, "keyread"), findEvent(e, "console \"Kan inte"));
}

TEST(WholeRun, MissingSpriteEndsBeforeGraphicsMode) {
    scriptSong();
    RunResult r = runDemo(configWithKeys({{0, 'x', 0x2D}}), {"cp2.spr"});
    EXPECT_EQ(r.status, 1);
    std::vector<Event> e = eventsOf(r.trace);
    EXPECT_EQ(findEvent(e, "mode 13"), -1);
    EXPECT_EQ(r.textRows[0], "Kan inte \x94ppna filen cp2.spr");
}

TEST(WholeRun, WaitingForAKeyWithNoneScriptedEndsWithStatusTwo) {
    scriptSong();
    RunResult r = runDemo(configWithKeys(), {"a.sci"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.stderrText.find("no scripted key is left"), std::string::npos);
}

TEST(WholeRun, TheCreditsAreTheSixTextsInOrderAndLeaveTheTextScreenSo) {
    scriptSong();
    RunResult r = runDemo(configWithKeys({{0, 'x', 0x2D}}));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // As the trace shows console text: UTF-8, line breaks as \n.
    const std::vector<std::string> credits = {
        "console \"Snorkelvisan\"",
        "console \"\\nBesökte Tjotahejt -97\\n\"",
        "console \"\\n\\nI ett unikt sammarbete mellan Vup och Krodda\"",
        "console \"\\n\\n\\nKåd Tjosan och musik av Fjollhorn\"",
        "console \"\\ntack till Smulan 5 år från Knorrbaggarna inc.\"",
        "console \"\\nå Vup \\nå Krodda \\nå Gnuffa \\nå Bjelkstam \\nå fan, en massa andra!\\n\\n\\n"
        "Kvack luktar Häst!\\nMrGrynkorv har inga kompisar!\"",
    };
    std::vector<std::string> printed;
    for (const std::string& line : eventsStartingWith(r.trace, "console")) printed.push_back(eventOf(line));
    EXPECT_EQ(printed, credits);

    // The screen they leave, row by row, trailing blanks cut.
    const std::vector<std::string> rows = {"Snorkelvisan",
                                           "Besökte Tjotahejt -97",
                                           "",
                                           "",
                                           "I ett unikt sammarbete mellan Vup och Krodda",
                                           "",
                                           "",
                                           "Kåd Tjosan och musik av Fjollhorn",
                                           "tack till Smulan 5 år från Knorrbaggarna inc.",
                                           "å Vup",
                                           "å Krodda",
                                           "å Gnuffa",
                                           "å Bjelkstam",
                                           "å fan, en massa andra!",
                                           "",
                                           "",
                                           "Kvack luktar Häst!",
                                           "MrGrynkorv har inga kompisar!"};
    ASSERT_GE(r.textRows.size(), rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(cp437ToUtf8(r.textRows[i]), rows[i]) << "row " << i;
    for (std::size_t i = rows.size(); i < r.textRows.size(); ++i) EXPECT_EQ(r.textRows[i], "") << "row " << i;
}
