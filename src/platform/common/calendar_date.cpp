// SPDX-License-Identifier: MIT
// Calendar moments to and from seconds since 1970, on the proleptic Gregorian calendar.
#include "calendar_date.h"

#include <cstdio>

namespace {

// Converts between text and a second count by walking the calendar from 1970: whole years, then
// whole months, then days. Parsing checks layout, digits, field ranges and the upper limit in that
// order, and stores a result only when all of them pass. Formatting undoes the walk by
// subtraction, so both directions rest on the same leap-year and month-length rules.
constexpr std::int64_t kSecondsPerDay = 86400;

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given date (year 1970 or later).
std::int64_t daysSinceEpoch(int year, int month, int day) {
    std::int64_t days = 0;
    for (int y = 1970; y < year; ++y) days += leapYear(y) ? 366 : 365;
    for (int m = 1; m < month; ++m) days += daysInMonth(year, m);
    return days + day - 1;
}

// Reads exactly `count` decimal digits at text[at].
bool digits(const std::string& text, std::size_t at, int count, int* value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return false;
        *value = *value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool parseCalendarMoment(const std::string& text, std::uint32_t* seconds) {
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, &year) || !digits(text, 5, 2, &month) || !digits(text, 8, 2, &day) ||
        !digits(text, 11, 2, &hour) || !digits(text, 14, 2, &minute) || !digits(text, 17, 2, &second))
        return false;
    // The month tests must stand before daysInMonth, which indexes its table with month - 1;
    // short-circuiting keeps 0 or 13 from reaching it.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // The sum is 64-bit because years up to 9999 get this far and exceed 32 bits; the limit is
    // tested before narrowing.
    std::int64_t total = daysSinceEpoch(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    if (total > kLastCalendarSecond) return false;
    *seconds = std::uint32_t(total);
    return true;
}

std::string formatCalendarMoment(std::uint32_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    int inDay = int(seconds % kSecondsPerDay);
    int year = 1970;
    while (days >= (leapYear(year) ? 366 : 365)) days -= leapYear(year++) ? 366 : 365;
    // For example, 59 days into 1970 loses 31, then 28, leaving 0 in month 3, which prints as
    // 03-01.
    int month = 1;
    while (days >= daysInMonth(year, month)) days -= daysInMonth(year, month++);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, int(days) + 1, inDay / 3600,
                  inDay / 60 % 60, inDay % 60);
    return text;
}
