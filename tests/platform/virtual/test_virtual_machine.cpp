// SPDX-License-Identifier: MIT
// The virtual machine's own rules: scripted keys in time order, running out of memory.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/services.h"
#include "support/isolated_run.h"

namespace {
// Small programs run through runIsolated and are judged from outside, by exit status, error text
// and trace. This one packs both keys into its status: 'a' then 'b' gives 97 * 1000 + 98 = 97098,
// the other order 98097.
int readTwoKeys() {
    int first = keyRead();
    int second = keyRead();
    return first * 1000 + second;
}
}  // namespace

TEST(VirtualMachine, ScriptedKeysArriveInTimeOrderWhateverOrderTheyAreGivenIn) {
    VirtualConfig c;
    // The later key, at 5 s, is listed first.
    c.keys = {{5000000000LL, 'b', 0x30}, {1000000000LL, 'a', 0x1E}};
    RunResult r = runIsolated(readTwoKeys, c);
    EXPECT_EQ(r.status, 'a' * 1000 + 'b');
    std::vector<std::string> reads = eventsStartingWith(r.trace, "keyread");
    ASSERT_EQ(reads.size(), 2u);
    // Trace times are in milliseconds, the keys' in nanoseconds: 1000000000 reads as 1000.0.
    EXPECT_DOUBLE_EQ(timeOf(reads[0]), 1000.0);
    EXPECT_DOUBLE_EQ(timeOf(reads[1]), 5000.0);
}

namespace {
int runOutOfMemory() {
    consolePrint("before");
    throw std::bad_alloc();
}
}  // namespace

TEST(VirtualMachine, RunningOutOfMemoryEndsTheRunWithStatusOneAndAMessage) {
    RunResult r = runIsolated(runOutOfMemory, VirtualConfig{});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.stderrText.find("out of memory"), std::string::npos) << r.stderrText;
    // back() needs a line to return.
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(eventOf(r.trace.back()), "exit 1");
}
