// The platform services' own rules: random numbers, console formatting and CP437, keys, copies.
#include <gtest/gtest.h>

#include <cstdarg>
#include <new>

#include "demo/random.h"
#include "platform/common/console_format.h"
#include "platform/common/cp437.h"
#include "platform/common/key_buffer.h"
#include "platform/common/text_screen.h"
#include "platform/services.h"
#include "support/isolated_run.h"

namespace {
std::string format(const char* f, ...) {
    std::va_list a;
    va_start(a, f);
    std::string s = formatConsole(f, a);
    va_end(a);
    return s;
}
}  // namespace

TEST(RandomGenerator, GivesTheDrawsWorkedOutByHand) {
    // Unseeded, the state is 1: 1 * 22695477 + 1 = 22695478 = 0x015A_4E36, bits 16..30 = 0x15A = 346.
    EXPECT_EQ(randomNext(), 346);
    struct Case {
        std::uint16_t seed;
        std::uint16_t draws[3];
    };
    const Case cases[] = {
        // Seed 0: the first state is 1, whose bits 16..30 are 0; then as unseeded.
        {0, {0, 346, 130}},
        {1, {346, 130, 10982}},
        // The virtual calendar's seed, 857174400 mod 65536: the first state is 0x89AC_7F81,
        // whose bit 31 is dropped: 0x89AC & 0x7FFF = 2476.
        {29056, {2476, 25577, 18463}},
        {0xFFFF, {19674, 22826, 13739}},
    };
    for (const Case& c : cases) {
        randomSeed(c.seed);
        for (std::uint16_t want : c.draws) EXPECT_EQ(randomNext(), want) << "seed " << c.seed;
    }
}

TEST(ConsoleText, OnlyPercentSAndPercentUAreConversions) {
    EXPECT_EQ(format("Can't find file %s\n", "x.gdm"), "Can't find file x.gdm\n");
    EXPECT_EQ(format("code %u", 13u), "code 13");
    EXPECT_EQ(format("code %u", 70000u), "code 4464");  // 16-bit
    EXPECT_EQ(format("%d %x 100%%"), "%d %x 100%");
    // "%%" is one percent sign and takes no argument; a lone "%" at the end stays.
    EXPECT_EQ(format("%%s %%%u 100%", 5u), "%s %5 100%");
    // A name holding a conversion is printed as it stands, never used as a format.
    EXPECT_EQ(format("file %s!", "%u%s"), "file %u%s!");
}

TEST(ConsoleText, Cp437BecomesUtf8WithControlsKept) {
    EXPECT_EQ(cp437ToUtf8("Bes\x94kte \x86 H\x84st \x8f\x8e\x99"), "Besökte å Häst ÅÄÖ");
    EXPECT_EQ(cp437ToUtf8("a\nb\r"), "a\nb\r");
    EXPECT_EQ(cp437ToUtf8("\x01\xdb\xff"), "☺█\u00a0");
}

TEST(TextScreen, WritesWrapsAndScrolls) {
    TextScreen s;
    textClear(s);
    textWrite(s, "Snorkelvisan\nBes\x94kte");
    EXPECT_EQ(textRow(s, 0), "Snorkelvisan");
    EXPECT_EQ(textRow(s, 1), "Bes\x94kte");
    std::string longLine(85, 'x');
    textWrite(s, "\n" + longLine);
    EXPECT_EQ(textRow(s, 2).size(), 80u);
    EXPECT_EQ(textRow(s, 3), "xxxxx");
    for (int i = 0; i < 30; ++i) textWrite(s, "\nline");
    EXPECT_EQ(textRow(s, 24), "line");
    EXPECT_EQ(s.cursorRow, 24);
}

TEST(KeyBuffer, HoldsFifteenKeysAndSplitsExtendedOnes) {
    keyBufferReset();
    EXPECT_FALSE(keyBufferWaiting());
    EXPECT_TRUE(keyBufferPush(0, 0x48));
    EXPECT_TRUE(keyBufferPush('a', 0x1E));
    EXPECT_EQ(keyBufferTake(), 0);
    EXPECT_TRUE(keyBufferWaiting());  // the scan code still waits
    EXPECT_EQ(keyBufferTake(), 0x48);
    EXPECT_EQ(keyBufferTake(), 'a');
    EXPECT_FALSE(keyBufferWaiting());
    // A typed alpha (CP437 E0h) has a character, so it is one code like any other.
    EXPECT_TRUE(keyBufferPush(0xE0, 0));
    EXPECT_TRUE(keyBufferPush(0xE0, 0x28));
    EXPECT_EQ(keyBufferTake(), 0xE0);
    EXPECT_EQ(keyBufferTake(), 0xE0);
    EXPECT_FALSE(keyBufferWaiting());
    int taken = 0;
    for (int i = 0; i < 200; ++i) taken += keyBufferPush('k', 0x25);
    EXPECT_EQ(taken, 15);
    keyBufferReset();
}

TEST(BlockCopy, MovesARunDownOneByteInAscendingOrder) {
    std::uint8_t b[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    blockCopy(b, b + 1, 7);
    EXPECT_EQ((std::vector<int>(b, b + 8)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7}));
}

namespace {
int readTwoKeys() {
    int first = keyRead();
    int second = keyRead();
    return first * 1000 + second;
}
}  // namespace

TEST(VirtualMachine, ScriptedKeysArriveInTimeOrderWhateverOrderTheyAreGivenIn) {
    VirtualConfig c;
    c.keys = {{5000000000LL, 'b', 0x30}, {1000000000LL, 'a', 0x1E}};
    RunResult r = runIsolated(readTwoKeys, c);
    EXPECT_EQ(r.status, 'a' * 1000 + 'b');
    std::vector<std::string> reads = eventsStartingWith(r.trace, "keyread");
    ASSERT_EQ(reads.size(), 2u);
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
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(eventOf(r.trace.back()), "exit 1");
}
