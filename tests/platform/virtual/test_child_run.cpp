// SPDX-License-Identifier: MIT
// The child runs that every whole run of the tests goes through, forked on Linux and started
// again on Windows: what a child finds, what it hands back, and a child that ends early.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/child_run.h"
#include "support/scratch_folder.h"

namespace {

int changedByEachRun = 0;

// Each child finds the state the case had made before it (1), not what the runs before it did
// in their children, and the case's own state is not touched by them.
TEST(ChildRun, EachChildStartsFromTheCasesStateAndHandsBackItsResultAndStandardError) {
    changedByEachRun = 1;
    for (int i = 0; i < 3; ++i) {
        ChildOutcome o = runInChild("", [i](const std::string&) {
            changedByEachRun += 10;
            std::fprintf(stderr, "run %d", i);
            return "found " + std::to_string(changedByEachRun);
        });
        EXPECT_EQ(o.status, 0) << i;
        EXPECT_EQ(o.result, "found 11") << i;
        EXPECT_EQ(o.stderrText, "run " + std::to_string(i));
    }
    EXPECT_EQ(changedByEachRun, 1);
}

// A scratch folder's name differs in every process: the work gets the parent's.
TEST(ChildRun, TheWorkGetsTheParentsNote) {
    std::string folder = makeScratchFolder("snv-child-run-test");
    ChildOutcome o = runInChild(folder, [](const std::string& note) { return note; });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.result, folder);
}

// A child that ends before its work is done: its exit status below -1000, and the case goes on.
TEST(ChildRun, AChildThatExitsEarlyGivesItsStatusAndTheCaseGoesOn) {
    ChildOutcome early = runInChild("", [](const std::string&) -> std::string {
        std::fprintf(stderr, "giving up");
        std::fflush(stderr);
        std::_Exit(7);
    });
    EXPECT_EQ(early.status, -1007);
    EXPECT_EQ(early.stderrText, "giving up");
    ChildOutcome next = runInChild("", [](const std::string&) { return std::string("done"); });
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.result, "done");
}

}  // namespace
