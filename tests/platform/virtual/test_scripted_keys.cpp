// SPDX-License-Identifier: MIT
// Scripted keys from their command-line form: each key's codes as the window gives them, times
// with decimals, and the lists refused with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/scripted_keys.h"

namespace {

// Hands command-line key lists to parseScriptedKeys and compares the VirtualKey entries it fills
// in, or the error text it leaves, with tables written out by hand. A KeyCase is one accepted
// entry: the text gives the time in milliseconds and the parsed key carries it in nanoseconds, so
// "12.5" must come back as 12500000. Every parse gets a fresh vector and error string, so no row
// sees the keys of another.
struct KeyCase {
    const char* text;
    std::int64_t atNs;
    // Zero for keys that only a scan code tells apart, such as the arrows and the function keys.
    int character;
    // Zero for typed text, which is known by its character alone; "ctrl+a" is no typed text and
    // carries both codes, 1 and 0x1E.
    int scanCode;
};

}  // namespace

TEST(ScriptedKeys, EachKeyGivesTheCodesTheWindowGives) {
    const KeyCase cases[] = {
        {"500", 500000000, ' ', 0x39},  // no key named: the space bar
        {"0:space", 0, ' ', 0x39},
        {"1:enter", 1000000, 13, 0x1C},
        {"1:ESC", 1000000, 27, 0x01},  // names in any case
        {"1:backspace", 1000000, 8, 0x0E},
        {"1:tab", 1000000, 9, 0x0F},
        {"1:up", 1000000, 0, 0x48},
        {"1:down", 1000000, 0, 0x50},
        {"1:left", 1000000, 0, 0x4B},
        {"1:right", 1000000, 0, 0x4D},
        {"1:home", 1000000, 0, 0x47},
        {"1:end", 1000000, 0, 0x4F},
        {"1:pgup", 1000000, 0, 0x49},
        {"1:pgdn", 1000000, 0, 0x51},
        {"1:insert", 1000000, 0, 0x52},
        {"1:delete", 1000000, 0, 0x53},
        {"1:f1", 1000000, 0, 0x3B},
        {"1:f10", 1000000, 0, 0x44},
        {"1:f11", 1000000, 0, 0x85},
        {"1:f12", 1000000, 0, 0x86},
        {"1:ctrl+a", 1000000, 1, 0x1E},
        {"1:ctrl+z", 1000000, 26, 0x2C},
        {"1:a", 1000000, 'a', 0},  // typed text: its CP437 byte
        {"1:A", 1000000, 'A', 0},
        {"1:5", 1000000, '5', 0},
        {"1:,", 1000000, ',', 0},
        {"1::", 1000000, ':', 0},
        {"1:\xC3\xA4", 1000000, 0x84, 0},  // a-umlaut, in UTF-8
        {"12.5", 12500000, ' ', 0x39},
        {"12.345:x", 12345000, 'x', 0},
        {"1200000", 1200000000000LL, ' ', 0x39},  // the last moment a run can reach
    };
    for (const KeyCase& c : cases) {
        std::vector<VirtualKey> keys;
        std::string error;
        // ASSERT rather than EXPECT, here and for the size: keys[0] below may only be read when
        // there is an entry, so the first row that fails ends the test.
        ASSERT_TRUE(parseScriptedKeys(c.text, &keys, &error)) << c.text << ": " << error;
        ASSERT_EQ(keys.size(), 1u) << c.text;
        EXPECT_EQ(keys[0].atNs, c.atNs) << c.text;
        EXPECT_EQ(keys[0].character, c.character) << c.text;
        EXPECT_EQ(keys[0].scanCode, c.scanCode) << c.text;
    }
}

TEST(ScriptedKeys, AListKeepsItsOrderAndACommaCanBeAKey) {
    std::vector<VirtualKey> keys;
    std::string error;
    // The first comma after "100:" stands where a key is due and so is the key; the second one
    // ends the entry. "200" has no colon and means the space bar, which leaves three keys from
    // four commas and colons mixed.
    ASSERT_TRUE(parseScriptedKeys("100:,,200,300:up", &keys, &error)) << error;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].atNs, 100000000);
    EXPECT_EQ(keys[0].character, ',');
    EXPECT_EQ(keys[1].atNs, 200000000);
    EXPECT_EQ(keys[1].character, ' ');
    EXPECT_EQ(keys[2].scanCode, 0x48);
}

TEST(ScriptedKeys, ListsThatCannotWorkAreRefusedWithTheReason) {
    // Several rows lie just past an accepted one: "1200000" passes above and "1200000.001" does
    // not, three decimals pass in "12.345:x" and four do not. "12," leaves an empty entry after
    // its comma, so its reason quotes an empty text just as the empty list does.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"9223372036854775807", "not \"9223372036854775807\""},  // would overflow nanoseconds
        {"1200000.001", "from 0 to 1200000"},                    // after the run's time limit
        {"-1", "not \"-1\""},
        {"1.2345", "not \"1.2345\""},
        {"1.", "not \"1.\""},
        {"", "not \"\""},
        {"12,", "not \"\""},
        {"abc", "not \"abc\""},
        {"500:blah", "unknown key \"blah\"; a key is one of space, enter, esc"},
        {"500:", "unknown key \"\""},
        {"500:ctrl+1", "unknown key \"ctrl+1\""},
        {"500:\x01", "unknown key"},          // a control character is no typed text
        {"500:\xE2\x82\xAC", "unknown key"},  // the euro sign: not in CP437
        {"500,100", "must not go backwards (100 after 500)"},
    };
    for (const auto& c : cases) {
        std::vector<VirtualKey> keys;
        std::string error;
        EXPECT_FALSE(parseScriptedKeys(c.text, &keys, &error)) << c.text;
        // The reason need only occur somewhere in the message, so the wording around it can change
        // without touching the table.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(ScriptedKeys, TheNamesListEveryNamedKey) {
    // The names come as one string and are searched for one by one, so their order and what
    // separates them are left open.
    std::string names = scriptedKeyNames();
    for (const char* name : {"space", "enter", "esc", "backspace", "tab", "up", "down", "left", "right", "home", "end",
                             "pgup", "pgdn", "insert", "delete", "f1", "f11", "f12", "ctrl+a"})
        EXPECT_NE(names.find(name), std::string::npos) << name;
}
