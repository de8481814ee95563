// Whole runs of the demo on the real engine when the music does not start: the stand-in song
// carries every scene to its end, and the run finishes by itself with the credits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "demo/demo.h"
#include "gdm_builder.h"
#include "support/isolated_run.h"

namespace {

struct NoMusicCase {
    const char* what;
    const char* replaced;               // file of the data set to replace (or remove, when empty)
    std::vector<std::uint8_t> bytes;
    bool remove;
    const char* message;                // what start-up prints
};

std::vector<std::uint8_t> unplayableModule() {
    BuiltSong song;
    song.patterns = {{}};
    song.orders = {0};
    song.sampleVolumes = {64};
    song.originalFormat = 0;
    return buildGdm(song);
}

TEST(NoMusicRun, EveryFailedStartUpStillRunsAllScenesAndEndsByItself) {
    const NoMusicCase cases[] = {
        {"no driver file", "SB16.MSE", {}, true, "MSE has invalid identification string (corrupt/non-existant)\\n"},
        {"a damaged driver file", "SB16.MSE", {'S', 'B', '1', '6'}, false,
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
        // Both counting passes saw their twenty beats, the camp scene ended at order 6 and the swarm
        // at the wrap: all within the stand-in's minute.
        EXPECT_EQ(eventsStartingWith(r.trace, "open EN.sci").size(), 2u) << c.what;
        EXPECT_EQ(eventsStartingWith(r.trace, "open sma.sci").size(), 2u) << c.what;
        EXPECT_EQ(eventsStartingWith(r.trace, "open nalle.sci").size(), 1u) << c.what;
        std::vector<std::string> halt = eventsStartingWith(r.trace, "engine halt");
        ASSERT_EQ(halt.size(), 1u) << c.what;
        EXPECT_GT(timeOf(halt[0]), 60000) << c.what;
        EXPECT_LT(timeOf(halt[0]), 70000) << c.what;
        EXPECT_EQ(eventOf(r.trace.back()), "exit 0") << c.what;
        unlink((dir + "/" + c.replaced).c_str());
    }
}

TEST(SongRun, TheDemosOwnSongCarriesAWholeRunToItsEnd) {
    std::string dir = makeDataDir(SNV_TEST_DATA_DIR);
    if (access((dir + "/vup-indi.gdm").c_str(), R_OK) != 0) GTEST_SKIP() << "the data set has no vup-indi.gdm yet";
    VirtualConfig config;
    config.timeLimitNs = 300LL * 1000000000;
    RunResult r = runIsolated(demoMain, config, dir);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(eventsStartingWith(r.trace, "engine loadSong").size(), 1u);
    EXPECT_NE(eventOf(eventsStartingWith(r.trace, "engine loadSong")[0]).find("-> 0"), std::string::npos);
    EXPECT_EQ(eventsStartingWith(r.trace, "engine play").size(), 1u);
    EXPECT_EQ(eventsStartingWith(r.trace, "open sma.sci").size(), 2u);
    EXPECT_EQ(eventOf(r.trace.back()), "exit 0");
}

}  // namespace
