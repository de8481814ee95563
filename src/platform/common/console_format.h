// SPDX-License-Identifier: MIT
// Formatting of console text: only "%s" and "%u" are conversions, as the system uses them, and
// "%%" is a percent sign.
#pragma once
#include <cstdarg>
#include <string>

// Expands `format` with the arguments in `args`: "%s" takes a const char* (nullptr prints as
// "(null)"), "%u" an unsigned int printed as a 16-bit unsigned decimal, "%%" a percent sign.
// Everything else is copied as it stands. The result is CP437 bytes.
std::string formatConsole(const char* format, std::va_list args);

// Where the backend sends formatted console text (its own implementation): the standard output
// as UTF-8, the text screen while in text mode, the trace.
void consoleEmit(const std::string& cp437);
