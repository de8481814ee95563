// SPDX-License-Identifier: MIT
// Keys in numbers: a key held down (auto-repeat) and hundreds of keys at once fill the 16-word
// keyboard buffer, the rest are dropped; the scenes stop at their next key test, the closing
// picture keeps its 3000 ms, and the drain at the end leaves the buffer empty without waiting.
#include <gtest/gtest.h>

#include "hardening_data.h"

namespace {

// The buffer holds 15 keys; an extended key is two key codes.
constexpr int kBufferKeys = 15;

struct Flood {
    const char* name;
    std::vector<VirtualKey> keys;
    int codesWhenFull;  // key codes in a full buffer
};

std::vector<VirtualKey> heldKey() {
    // Held from 3 s for 10 s, repeating at 30 a second (the PC's fastest typematic rate).
    std::vector<VirtualKey> keys;
    for (int i = 0; i < 300; ++i) keys.push_back(VirtualKey{3000000000LL + i * 33333333LL, 'x', 0x2D});
    return keys;
}

std::vector<VirtualKey> manyAtOnce() {
    // 600 keys in the same instant: arrows (extended, two codes each) and letters by turns.
    std::vector<VirtualKey> keys;
    for (int i = 0; i < 600; ++i)
        keys.push_back(i % 2 ? VirtualKey{2000000000LL, 'a', 0x1E} : VirtualKey{2000000000LL, 0, 0x48});
    return keys;
}

TEST(KeyFlood, HeldKeyOrHundredsAtOnceEndTheScenesAndLeaveNothingBehind) {
    const Flood floods[] = {{"held", heldKey(), kBufferKeys}, {"many", manyAtOnce(), 8 * 2 + 7}};
    for (const Flood& f : floods) {
        SCOPED_TRACE(f.name);
        RunResult r = runDemoIn(hardeningDataDir(), f.keys);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        // The scene in progress ends at its next key test: at most the picture it was waiting
        // for is still read and shown.
        int firstKey = findLine(r, "keypress");
        int halt = findLine(r, "engine halt");
        ASSERT_GE(firstKey, 0);
        ASSERT_GT(halt, firstKey);
        int pictures = 0;
        for (int i = firstKey; i < halt; ++i)
            if (eventOf(r.trace[std::size_t(i)]).rfind("open ", 0) == 0) ++pictures;
        EXPECT_LE(pictures, 1);
        // The closing picture keeps its full wait.
        int wait = findLine(r, "delay 3000", halt);
        ASSERT_GE(wait, 0);
        EXPECT_DOUBLE_EQ(
            timeOf(r.trace[std::size_t(findLine(r, "mode 03", wait))]) - timeOf(r.trace[std::size_t(wait)]), 3000.0);
        // Nothing reads a key before the credits; the drain after them reads what the buffer
        // held, and the keys past a full buffer were dropped, never written past it.
        int lastText = -1;
        for (int i = 0; i < int(r.trace.size()); ++i)
            if (eventOf(r.trace[std::size_t(i)]).rfind("console", 0) == 0) lastText = i;
        int reads = 0, dropped = 0;
        for (int i = 0; i < int(r.trace.size()); ++i) {
            const std::string e = eventOf(r.trace[std::size_t(i)]);
            if (e.rfind("keyread", 0) == 0) {
                EXPECT_GT(i, lastText) << "a key read before the credits";
                ++reads;
            }
            if (e.rfind("keypress", 0) == 0 && e.find("dropped") != std::string::npos) ++dropped;
        }
        EXPECT_EQ(reads, f.codesWhenFull);
        EXPECT_GT(dropped, 0);
        EXPECT_EQ(eventOf(r.trace.back()), "exit 0");
    }
}

}  // namespace
