// SPDX-License-Identifier: MIT
// Calendar moments written as YYYY-MM-DDTHH:MM:SS, to and from seconds since 1970.
#include <gtest/gtest.h>

#include "platform/common/calendar_date.h"

TEST(CalendarDate, MomentsReadAsSecondsSince1970AndWriteBackTheSame) {
    const struct {
        const char* text;
        std::uint32_t seconds;
    } cases[] = {
        {"1970-01-01T00:00:00", 0},           {"1997-03-01T00:00:00", 857174400},
        {"2000-02-29T12:34:56", 951827696},  // a leap day of a century divisible by 400
        {"2026-12-24T18:00:00", 1798135200},  {"2038-01-19T03:14:08", 2147483648u},  // past a signed 32-bit clock
        {"2105-12-31T23:59:59", 4291747199u},
    };
    for (const auto& c : cases) {
        // Starts at 1 because the first case expects 0: a parse that returned true without storing
        // anything would otherwise pass there.
        std::uint32_t seconds = 1;
        EXPECT_TRUE(parseCalendarMoment(c.text, &seconds)) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
        EXPECT_EQ(formatCalendarMoment(c.seconds), c.text);
    }
}

// The first two rows lie one second outside the range on either side. 2106-01-01T00:00:00 would be
// 4291747200, which still fits 32 unsigned bits, so the limit tested is the end of the year 2105
// and not the overflow.
TEST(CalendarDate, WhatIsNoMomentOrOutOfRangeIsRefused) {
    for (const char* text : {"1969-12-31T23:59:59", "2106-01-01T00:00:00", "1900-02-29T00:00:00", "2026-02-29T00:00:00",
                             "2026-04-31T00:00:00", "2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-01-00T00:00:00",
                             "2026-01-01T24:00:00", "2026-01-01T00:60:00", "2026-01-01T00:00:60", "2026-01-01 00:00:00",
                             "2026-1-01T00:00:00", "2026-01-01T00:00:00Z", "2026-01-01", "", "+026-01-01T00:00:00"}) {
        // A refusal must leave the caller's value alone, so the 7 has to survive every row.
        std::uint32_t seconds = 7;
        EXPECT_FALSE(parseCalendarMoment(text, &seconds)) << text;
        EXPECT_EQ(seconds, 7u) << text;
    }
}
