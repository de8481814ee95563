// SPDX-License-Identifier: MIT
// Whole runs of the demo on the real engine when the music does not start, or plays a song that
// never gives the counting sequence its beat: the stand-in song carries every scene to its end,
// and the run finishes by itself with the credits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "engine_fixture.h"
#include "gdm_builder.h"
#include "support/data_set.h"
#include "support/isolated_run.h"

namespace {

struct NoMusicCase {
    const char* what;
    const char* replaced;  // file of the data set to replace (or remove, when empty)
    std::vector<std::uint8_t> bytes;
    bool remove;
    const char* message;  // what start-up prints
};

std::vector<std::uint8_t> unplayableModule() {
    BuiltSong song;
    song.patterns = {{}};
    song.orders = {0};
    song.sampleVolumes = {64};
    song.originalFormat = 0;
    return buildGdm(song);
}

// Both counting passes saw their twenty beats, the camp scene ended at order 6 and the swarm at
// the wrap: all within the stand-in's minute, and the run ended by itself.
void expectPacedByTheStandIn(const RunResult& r, const char* what) {
    EXPECT_EQ(eventsStartingWith(r.trace, "open EN.sci").size(), 2u) << what;
    EXPECT_EQ(eventsStartingWith(r.trace, "open sma.sci").size(), 2u) << what;
    EXPECT_EQ(eventsStartingWith(r.trace, "open indiabak.sci").size(), 1u) << what;
    EXPECT_EQ(eventsStartingWith(r.trace, "open nalle.sci").size(), 1u) << what;
    std::vector<std::string> halt = eventsStartingWith(r.trace, "engine halt");
    ASSERT_EQ(halt.size(), 1u) << what;
    EXPECT_GT(timeOf(halt[0]), 60000) << what;
    EXPECT_LT(timeOf(halt[0]), 70000) << what;
    EXPECT_EQ(eventOf(r.trace.back()), "exit 0") << what;
}

TEST(NoMusicRun, EveryFailedStartUpStillRunsAllScenesAndEndsByItself) {
    const NoMusicCase cases[] = {
        {"no driver file", "SB16.MSE", {}, true, "MSE has invalid identification string (corrupt/non-existant)\\n"},
        {"a damaged driver file",
         "SB16.MSE",
         {'S', 'B', '1', '6'},
         false,
         "MSE has invalid identification string (corrupt/non-existant)\\n"},
        {"no module", "vup-indi.gdm", {}, true, "Can't find file vup-indi.gdm\\n"},
        {"a module without magic", "vup-indi.gdm", std::vector<std::uint8_t>(300, 'x'), false, "Bad format ID\\n"},
        {"a module the player refuses", "vup-indi.gdm", unplayableModule(), false, "Module is corrupt\\n"},
    };
    for (const NoMusicCase& c : cases) {
        std::string dir = makeDataDir(SNV_TEST_DATA_DIR, {c.replaced});
        if (!c.remove) writeBytes(dir + "/" + c.replaced, c.bytes);
        VirtualConfig config;
        config.timeLimitNs = 300LL * 1000000000;
        RunResult r = runIsolated(demoMain, config, dir);
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.stderrText;
        EXPECT_FALSE(eventsStartingWith(r.trace, std::string("console \"") + c.message).empty()) << c.what;
        EXPECT_TRUE(eventsStartingWith(r.trace, "engine beginMixing").empty()) << c.what;
        expectPacedByTheStandIn(r, c.what);
        unlink((dir + "/" + c.replaced).c_str());
    }
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The data set's song with the 16- or 32-bit little-endian word at `offset` set to `value`; at a
// negative offset, at the start of the pattern data plus (-offset - 1).
std::vector<std::uint8_t> songWith(long offset, std::uint32_t value, int bytes) {
    std::vector<std::uint8_t> song = fileBytes(std::string(SNV_TEST_DATA_DIR) + "/vup-indi.gdm");
    if (song.size() < 158) return song;
    std::size_t patterns = song[123] | song[124] << 8 | song[125] << 16 | std::size_t(song[126]) << 24;
    std::size_t at = offset >= 0 ? std::size_t(offset) : patterns + std::size_t(-offset - 1);
    for (int i = 0; i < bytes && at + std::size_t(i) < song.size(); ++i)
        song[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    return song;
}

struct CuelessCase {
    const char* what;
    std::vector<std::uint8_t> song;
};

// A module that loads and plays but never starts a note on channel 4 loud enough for the beat
// wait (a damaged pattern or order list, or a song of someone else's) would hold the first wait
// for ever: the stand-in song paces the scenes while the module is heard.
TEST(SongWithoutCue, StillShowsEveryScenesAndEndsByItself) {
    std::vector<CuelessCase> cases = {
        {"pattern data offset past the end", songWith(123, 0xFFFFFFF0u, 4)},
        {"order list offset past the end", songWith(118, 0xFFFFFFF0u, 4)},
        {"first pattern of length 0", songWith(-1, 0, 2)},
        {"first pattern of length 1", songWith(-1, 1, 2)},
    };
    if (access(kDrivin, R_OK) == 0)
        cases.push_back({"drivin.gdm, its channel-4 notes at volume 0", fileBytes(kDrivin)});
    else std::printf("drivin.gdm is not there (the shared test data sits beside the clone): its case is left out\n");
    for (const CuelessCase& c : cases) {
        std::string dir = makeDataDir(SNV_TEST_DATA_DIR, {"vup-indi.gdm"});
        writeBytes(dir + "/vup-indi.gdm", c.song);
        VirtualConfig config;
        config.timeLimitNs = 300LL * 1000000000;
        RunResult r = runIsolated(demoMain, config, dir);
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.stderrText;
        ASSERT_EQ(eventsStartingWith(r.trace, "engine loadSong").size(), 1u) << c.what;
        EXPECT_NE(eventOf(eventsStartingWith(r.trace, "engine loadSong")[0]).find("-> 0"), std::string::npos) << c.what;
        EXPECT_EQ(eventsStartingWith(r.trace, "engine noCue").size(), 1u) << c.what;
        EXPECT_EQ(eventsStartingWith(r.trace, "engine play").size(), 1u) << c.what << ": the module still plays";
        expectPacedByTheStandIn(r, c.what);
    }
}

// A first pattern whose length says 0xFFFF still gives cues, but the song never reaches order 6:
// the camp scene then goes on until a key, as with any song that stays below order 6.
TEST(SongWithoutCue, ASongThatNeverReachesOrderSixEndsTheCampSceneOnAKey) {
    std::string dir = makeDataDir(SNV_TEST_DATA_DIR, {"vup-indi.gdm"});
    writeBytes(dir + "/vup-indi.gdm", songWith(-1, 0xFFFF, 2));
    VirtualConfig config;
    config.timeLimitNs = 300LL * 1000000000;
    config.keys = {VirtualKey{60LL * 1000000000, ' ', 0x39}};
    RunResult r = runIsolated(demoMain, config, dir);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(eventsStartingWith(r.trace, "engine noCue").empty());
    EXPECT_EQ(eventsStartingWith(r.trace, "open sma.sci").size(), 1u)
        << "the first counting pass on the song's own cues";
    EXPECT_EQ(eventsStartingWith(r.trace, "open indiabak.sci").size(), 1u);
    std::vector<std::string> halt = eventsStartingWith(r.trace, "engine halt");
    ASSERT_EQ(halt.size(), 1u);
    EXPECT_GT(timeOf(halt[0]), 60000);
    EXPECT_LT(timeOf(halt[0]), 61000);
    EXPECT_EQ(eventOf(r.trace.back()), "exit 0");
}

TEST(SongRun, TheDemosOwnSongCarriesAWholeRunToItsEnd) {
    std::string dir = makeDataDir(SNV_TEST_DATA_DIR);
    if (access((dir + "/vup-indi.gdm").c_str(), R_OK) != 0) {
        if (dataSetMade(SNV_TEST_DATA_DIR)) FAIL() << SNV_TEST_DATA_DIR " was made without vup-indi.gdm";
        GTEST_SKIP() << "the data set has no vup-indi.gdm yet";
    }
    VirtualConfig config;
    config.timeLimitNs = 300LL * 1000000000;
    RunResult r = runIsolated(demoMain, config, dir);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(eventsStartingWith(r.trace, "engine loadSong").size(), 1u);
    EXPECT_NE(eventOf(eventsStartingWith(r.trace, "engine loadSong")[0]).find("-> 0"), std::string::npos);
    EXPECT_TRUE(eventsStartingWith(r.trace, "engine noCue").empty()) << "our song gives its own cues";
    EXPECT_EQ(eventsStartingWith(r.trace, "engine play").size(), 1u);
    EXPECT_EQ(eventsStartingWith(r.trace, "open sma.sci").size(), 2u);
    EXPECT_EQ(eventOf(r.trace.back()), "exit 0");
}

}  // namespace
