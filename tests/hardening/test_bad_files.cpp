// SPDX-License-Identifier: MIT
// Whole runs of the demo with each data file missing, empty, short, oversized or random: what the
// program says, how it ends, and that it never hangs or touches memory outside its buffers (the
// sanitizer build runs these too).
#include <gtest/gtest.h>

#include <filesystem>

#include "fifo_in_place.h"
#include "hardening_data.h"
#include "support/case_names.h"

namespace {

const char kNoSound[] = "No Sound selected in SETUP. Please run SETUP.\\n";
const char kBadDriver[] = "MSE has invalid identification string (corrupt/non-existant)\\n";

// How a run ends.
enum class Ending {
    credits,      // the run goes on to the closing picture and the credits, exit status 0
    fileError,    // text mode, the message, one key press, exit status 1
    configError,  // the message and exit status 1 at once, in graphics mode (no key is waited for)
};

struct BadFileCase {
    std::string file;
    Damage damage;
    std::size_t shortLength;  // for Damage::shortened
    bool skipScenes;          // a key waits at the start, so only start-up and closing run
    Ending ending;
    std::string message;  // a console text the run must print ("": no message at all)
};

std::string caseName(const BadFileCase& c) { return c.file + " " + damageName(c.damage); }

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << caseName(c); }

RunResult runWith(const BadFileCase& c) {
    std::string dir = hardeningDataDir({c.file});
    std::string path = dir + "/" + c.file;
    if (c.damage != Damage::missing && c.damage != Damage::fifo) {
        writeBytes(path, damaged(dataFileBytes(c.file), c.damage, c.shortLength));
    }
    // A run that must wait for a key after a message gets one late, once the waiting has begun.
    std::vector<VirtualKey> keys;
    if (c.skipScenes) keys.push_back(keyAt(0));
    else if (c.ending == Ending::fileError) keys.push_back(keyAt(1000000));
    if (c.damage != Damage::fifo) return runDemoIn(dir, keys);
    return runWithFifoAt(path, [&] { return runDemoIn(dir, keys); });
}

// The credits are printed only by a run that reached its end; the last one closes the run.
bool reachedCredits(const RunResult& r) {
    std::vector<std::string> texts = consoleTexts(r);
    return !texts.empty() && texts.back().find("MrGrynkorv har inga kompisar!") != std::string::npos;
}

void expectOutcome(const BadFileCase& c, const RunResult& r) {
    ASSERT_EQ(r.status, c.ending == Ending::credits ? 0 : 1) << r.stderrText;
    // The DOS messages ask for SETUP; a second line names this system's set-up program.
    EXPECT_EQ(r.stderrText,
              c.ending == Ending::configError ? "To choose a sound device, run snorkelvisan-setup.\n" : "");
    if (!c.message.empty()) {
        EXPECT_TRUE(printed(r, c.message)) << "expected the message " << c.message;
    } else {
        EXPECT_EQ(consoleTexts(r).size(), 6u) << "nothing but the six credit texts";
    }
    if (c.ending == Ending::credits) {
        EXPECT_TRUE(reachedCredits(r));
        // The closing picture is still shown for its full 3000 ms.
        int close = findLine(r, "open inrbild.sci ok");
        ASSERT_GE(close, 0);
        int wait = findLine(r, "delay 3000", close);
        ASSERT_GE(wait, 0);
        EXPECT_DOUBLE_EQ(
            timeOf(r.trace[std::size_t(findLine(r, "mode 03", wait))]) - timeOf(r.trace[std::size_t(wait)]), 3000.0);
    } else if (c.ending == Ending::fileError) {
        EXPECT_FALSE(reachedCredits(r));
        EXPECT_EQ(r.mode, 3) << "the message is left readable in text mode";
        int message = findLine(r, "console \"Kan inte");
        ASSERT_GE(message, 0);
        EXPECT_GE(findLine(r, "keyread", message), 0) << "it waits for a key after the message";
    } else {
        EXPECT_FALSE(reachedCredits(r));
        EXPECT_EQ(r.mode, 0x13) << "the configuration failure leaves the mode as it was";
        EXPECT_EQ(findLine(r, "keyread"), -1) << "no key is waited for";
        EXPECT_EQ(findLine(r, "engine openDriver"), -1);
    }
}

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, EndsAsTheTableSays) { expectOutcome(GetParam(), runWith(GetParam())); }

const std::string kMissingPicture = "Kan inte öppna filen inrbild.sci\\nTryck en knapp!";

INSTANTIATE_TEST_SUITE_P(Pictures, BadFile,
                         ::testing::ValuesIn(casesMadeHere<BadFileCase>(
                             {// The closing picture: missing ends the run with the message; any content is shown.
                              BadFileCase{"inrbild.sci", Damage::missing, 0, true, Ending::fileError, kMissingPicture},
                              BadFileCase{"inrbild.sci", Damage::empty, 0, true, Ending::credits, ""},
                              BadFileCase{"inrbild.sci", Damage::shortened, 500, true, Ending::credits, ""},
                              BadFileCase{"inrbild.sci", Damage::oversized, 0, true, Ending::credits, ""},
                              BadFileCase{"inrbild.sci", Damage::random, 0, true, Ending::credits, ""},
                              // A scene picture, read during the scenes of a run without keys.
                              BadFileCase{"nalle.sci", Damage::missing, 0, false, Ending::fileError,
                                          "Kan inte öppna filen nalle.sci\\nTryck en knapp!"},
                              BadFileCase{"indiabak.sci", Damage::empty, 0, false, Ending::credits, ""},
                              BadFileCase{"EN.sci", Damage::shortened, 777, false, Ending::credits, ""},
                              BadFileCase{"a.sci", Damage::oversized, 0, false, Ending::credits, ""},
                              BadFileCase{"tva.sci", Damage::random, 0, false, Ending::credits, ""},
                              // A FIFO is a file that cannot be opened, at the start of the closing part or in a scene.
                              BadFileCase{"inrbild.sci", Damage::fifo, 0, true, Ending::fileError, kMissingPicture},
                              BadFileCase{"nalle.sci", Damage::fifo, 0, false, Ending::fileError,
                                          "Kan inte öppna filen nalle.sci\\nTryck en knapp!"}})),
                         NumberedCase());

INSTANTIATE_TEST_SUITE_P(
    Sprites, BadFile,
    ::testing::ValuesIn(casesMadeHere<BadFileCase>(
        {// Missing: the message before graphics mode. Any content loads (missing bytes read as 255,
         // an empty file is a 255 x 255 sprite) and is drawn clipped by the camp and swarm scenes.
         BadFileCase{"indi1.spr", Damage::missing, 0, true, Ending::fileError,
                     "Kan inte öppna filen indi1.spr\\nTryck en knapp!"},
         BadFileCase{"indi1.spr", Damage::empty, 0, false, Ending::credits, ""},
         BadFileCase{"indi2.spr", Damage::shortened, 5, false, Ending::credits, ""},
         BadFileCase{"d_indi4.spr", Damage::oversized, 0, false, Ending::credits, ""},
         BadFileCase{"cp3.spr", Damage::random, 0, false, Ending::credits, ""},
         BadFileCase{"d_indi2.spr", Damage::fifo, 0, true, Ending::fileError,
                     "Kan inte öppna filen d_indi2.spr\\nTryck en knapp!"}})),
    NumberedCase());

INSTANTIATE_TEST_SUITE_P(SoundConfiguration, BadFile,
                         ::testing::ValuesIn(casesMadeHere<BadFileCase>(
                             {BadFileCase{"MSE.CFG", Damage::missing, 0, true, Ending::configError, kNoSound},
                              BadFileCase{"MSE.CFG", Damage::empty, 0, true, Ending::configError,
                                          "MSE.CFG is damaged (0 of 10 bytes). Please run SETUP.\\n"},
                              BadFileCase{"MSE.CFG", Damage::shortened, 4, true, Ending::configError,
                                          "MSE.CFG is damaged (4 of 10 bytes). Please run SETUP.\\n"},
                              // Only the first 10 bytes are read.
                              BadFileCase{"MSE.CFG", Damage::oversized, 0, true, Ending::credits, ""},
                              BadFileCase{"MSE.CFG", Damage::random, 0, true, Ending::configError,
                                          "which does not exist. Please run SETUP.\\n"},
                              BadFileCase{"MSE.CFG", Damage::fifo, 0, true, Ending::configError, kNoSound}})),
                         NumberedCase());

INSTANTIATE_TEST_SUITE_P(DriverFiles, BadFile,
                         ::testing::ValuesIn(casesMadeHere<BadFileCase>(
                             {// MSE.CFG selects SB16.MSE. A driver that is not one of ours is reported and the run goes
                              // on with the silent stand-in song, to its end without a key.
                              BadFileCase{"SB16.MSE", Damage::missing, 0, false, Ending::credits, kBadDriver},
                              BadFileCase{"SB16.MSE", Damage::empty, 0, true, Ending::credits, kBadDriver},
                              BadFileCase{"SB16.MSE", Damage::shortened, 20, true, Ending::credits, kBadDriver},
                              BadFileCase{"SB16.MSE", Damage::oversized, 0, true, Ending::credits, ""},
                              BadFileCase{"SB16.MSE", Damage::random, 0, false, Ending::credits, kBadDriver},
                              BadFileCase{"SB16.MSE", Damage::fifo, 0, true, Ending::credits, kBadDriver}})),
                         NumberedCase());

INSTANTIATE_TEST_SUITE_P(
    Song, BadFile,
    ::testing::ValuesIn(casesMadeHere<BadFileCase>(
        {BadFileCase{"vup-indi.gdm", Damage::missing, 0, false, Ending::credits, "Can't find file vup-indi.gdm\\n"},
         BadFileCase{"vup-indi.gdm", Damage::empty, 0, true, Ending::credits, "Bad format ID\\n"},
         // The first 100 bytes still carry both magic numbers; the player cannot load the rest.
         BadFileCase{"vup-indi.gdm", Damage::shortened, 100, false, Ending::credits, "Module is corrupt\\n"},
         BadFileCase{"vup-indi.gdm", Damage::oversized, 0, true, Ending::credits, ""},
         BadFileCase{"vup-indi.gdm", Damage::random, 0, false, Ending::credits, "Bad format ID\\n"},
         BadFileCase{"vup-indi.gdm", Damage::fifo, 0, true, Ending::credits, "Can't find file vup-indi.gdm\\n"}})),
    NumberedCase());

// A song larger than the engine takes (64 MiB) is refused before the player sees it; a sparse
// file keeps the test light.
TEST(BadSong, LargerThanTheEngineTakesIsOutOfMemoryAndTheRunGoesOn) {
    std::string dir = hardeningDataDir({"vup-indi.gdm"});
    std::string song = dir + "/vup-indi.gdm";
    writeBytes(song, dataFileBytes("vup-indi.gdm"));
    std::filesystem::resize_file(song, (64 << 20) + 1);
    RunResult r = runDemoIn(dir, {keyAt(0)});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(printed(r, "Out of memory\\n"));
    EXPECT_EQ(findLine(r, "engine beginMixing"), -1);
    EXPECT_TRUE(reachedCredits(r));
}

// The stand-in song: with no music at all, a run without keys still shows every scene and ends.
TEST(BadSong, WithoutMusicEveryScenesRunsAndTheRunEnds) {
    RunResult r = runDemoIn(hardeningDataDir({"vup-indi.gdm"}));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    for (const char* picture : {"open tio.sci ok", "open indiabak.sci ok", "open nalle.sci ok", "open inrbild.sci ok"})
        EXPECT_GE(findLine(r, picture), 0) << picture;
    EXPECT_TRUE(reachedCredits(r));
}

}  // namespace
