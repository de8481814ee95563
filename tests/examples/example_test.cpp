// SPDX-License-Identifier: MIT
// The example of examples/: on the virtual machine, each step it shows follows a note of the beat
// channel within one retrace, each step moves the figure, and a key ends it with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/isolated_run.h"

int beatSprites();

TEST(BeatSpritesExample, StepsOnEveryNoteOfTheBeatChannelAndEndsOnAKey) {
    VirtualConfig config;
    config.keys.push_back(VirtualKey{8'000'000'000, ' ', 0x39});
    RunResult r = runIsolated(beatSprites, config, makeDataDir(SNV_TEST_DATA_DIR));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.mode, 3) << "it ends in text mode";

    // The first show is the bare picture; every later one is a step after a note on channel 4.
    std::vector<std::string> shows;
    double lastNote = -1;
    int steps = 0;
    for (const std::string& line : r.trace) {
        std::string event = eventOf(line);
        if (event.rfind("note 4 ", 0) == 0) lastNote = timeOf(line);
        if (event.rfind("show ", 0) != 0) continue;
        if (!shows.empty()) {
            ++steps;
            ASSERT_GE(lastNote, 0) << "a step before any note: " << line;
            EXPECT_LT(timeOf(line) - lastNote, 15.0) << "a step more than one retrace after its note: " << line;
            EXPECT_NE(event, shows.back()) << "a step that changed nothing: " << line;
        }
        shows.push_back(event);
    }
    EXPECT_GE(steps, 8) << "8 s of the song hold more notes than that on the beat channel";
    std::vector<std::string> said = eventsStartingWith(r.trace, "console");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(eventOf(said[0]), "console \"" + std::to_string(steps) + " steps to the beat\\n\"");
}
