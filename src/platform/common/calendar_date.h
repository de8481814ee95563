// SPDX-License-Identifier: MIT
// Calendar moments as the trace and the command lines write them, "YYYY-MM-DDTHH:MM:SS" in UTC,
// to and from seconds since 1970. Our own arithmetic (no time zone, no C library call), so every
// platform gives the same answer. Pure functions, any thread.
#pragma once
#include <cstdint>
#include <string>

// The moments that can be given: from 1970-01-01T00:00:00 to 2105-12-31T23:59:59, which leaves a
// run of any length room before the 32-bit calendar of a DOS clock runs out (in 2106).
constexpr std::uint32_t kLastCalendarSecond = 4291747199u;

// Reads `text` into *seconds; false unless it is exactly YYYY-MM-DDTHH:MM:SS, a real date (the
// 29th of February only in a leap year) and a time of day, within the range above.
bool parseCalendarMoment(const std::string& text, std::uint32_t* seconds);

// `seconds` written as YYYY-MM-DDTHH:MM:SS (UTC).
std::string formatCalendarMoment(std::uint32_t seconds);
