// SPDX-License-Identifier: MIT
// One argument of a Windows command line (CreateProcess takes the whole line as one string).
#pragma once

#include <string>

// `arg` as CommandLineToArgvW and the C runtime read it back: in quotes when it holds a space, a
// tab or a quote; a quote escaped, and so each backslash run before a quote.
std::wstring quotedArgument(const std::wstring& arg);
