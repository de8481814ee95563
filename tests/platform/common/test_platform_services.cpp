// SPDX-License-Identifier: MIT
// The platform services' own rules on the shared model: console formatting and CP437, the text
// screen, keys, copies.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/console_format.h"
#include "platform/common/cp437.h"
#include "platform/common/key_buffer.h"
#include "platform/common/text_screen.h"
#include "platform/services.h"

namespace {
std::string format(const char* f, ...) {
    std::va_list a;
    va_start(a, f);
    std::string s = formatConsole(f, a);
    va_end(a);
    return s;
}
}  // namespace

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
