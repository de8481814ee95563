// SPDX-License-Identifier: MIT
// Text in the trace: CP437 bytes shown as one quoted line of UTF-8, and the text screen as one
// event. Program thread only.
#pragma once
#include <cstdarg>
#include <string>

// An event's text from traceEvent's printf-style format and arguments, however long.
std::string formatTraceText(const char* format, std::va_list args);

// `cp437` as the trace shows it between quotes: UTF-8, line breaks as \n, carriage returns as \r,
// a backslash or quote after a backslash.
std::string traceShownText(const std::string& cp437);

// When the display is in text mode, the event "screen ROW COLUMN "TEXT"": the cursor's place and
// the 25 rows of the screen without their trailing blanks, joined by line breaks, the blank rows
// at the bottom left out. Nothing in graphics mode, and nothing when no trace is recorded.
void traceTextScreen();
