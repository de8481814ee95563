// SPDX-License-Identifier: MIT
// The recorder's scripted keys and calendar: named keys reach the demo with the codes the window
// gives, and another date gives another seed and so other random steps.
#include <gtest/gtest.h>

#include <fstream>

#include "recorder_run.h"
#include "support/isolated_run.h"

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> eventsOfKind(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : eventsStartingWith(trace, prefix)) out.push_back(eventOf(line));
    return out;
}

// A run to 20 s, in the camp's random steps, with its trace.
std::vector<std::string> tracedRun(const ScratchFolder& out, const std::string& name,
                                   const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--trace", out.path + "/" + name, "--keys", "20000", "--hold", "0"};
    args.insert(args.end(), options.begin(), options.end());
    RecorderResult r = runRecorder(args, dataDir());
    EXPECT_EQ(r.status, 0) << r.stderrText;
    return readLines(out.path + "/" + name);
}

}  // namespace

TEST(RecordedRun, AnotherDateGivesAnotherSeedAndOtherRandomSteps) {
    ScratchFolder out;
    std::vector<std::string> plain = tracedRun(out, "plain", {});
    std::vector<std::string> given = tracedRun(out, "given", {"--date", "1997-03-01T00:00:00"});
    std::vector<std::string> other = tracedRun(out, "other", {"--date", "2026-12-24T18:00:00"});
    EXPECT_EQ(plain, given) << "without --date the run keeps its fixed day";
    EXPECT_EQ(eventsOfKind(plain, "calendar"), std::vector<std::string>{"calendar 1997-03-01T00:00:00"});
    EXPECT_EQ(eventsOfKind(other, "calendar"), std::vector<std::string>{"calendar 2026-12-24T18:00:00"});
    // The seed is the low 16 bits of the seconds since 1970: 857174400 and 1798135200.
    EXPECT_EQ(eventsOfKind(plain, "seed"), std::vector<std::string>{"seed 29056"});
    EXPECT_EQ(eventsOfKind(other, "seed"), std::vector<std::string>{"seed 23968"});
    std::vector<std::string> drawsPlain = eventsOfKind(plain, "random"), drawsOther = eventsOfKind(other, "random");
    ASSERT_GT(drawsPlain.size(), 10u) << "the camp should have taken random steps by 20 s";
    EXPECT_EQ(drawsPlain.size(), drawsOther.size()) << "the song, not the date, paces the steps";
    EXPECT_NE(drawsPlain, drawsOther);
}

TEST(RecordedRun, NamedKeysReachTheDemoWithTheCodesTheWindowGives) {
    ScratchFolder out;
    std::string trace = out.path + "/keys";
    RecorderResult r = runRecorder(
        {"--trace", trace, "--keys", "2000:esc,2000.5:ctrl+c,2001:home,2002:\xC3\xA5", "--hold", "0"}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<std::string> lines = readLines(trace);
    EXPECT_EQ(eventsOfKind(lines, "keypress"),
              (std::vector<std::string>{"keypress 27 1", "keypress 3 46", "keypress 0 71", "keypress 134 0"}));
    std::vector<std::string> presses = eventsStartingWith(lines, "keypress");
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(timeOf(presses[1]), 2000.5);
    // The first key ends the scenes; all five codes are drained after the credits.
    EXPECT_EQ(eventsOfKind(lines, "keyread"),
              (std::vector<std::string>{"keyread 27", "keyread 3", "keyread 0", "keyread 71", "keyread 134"}));
}
