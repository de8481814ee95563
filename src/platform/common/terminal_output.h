// SPDX-License-Identifier: MIT
// The terminal copy of the console: console text written to the standard output as UTF-8, and a
// line break at the end of a run whose text stopped in the middle of a line, so that the shell's
// prompt starts on a line of its own (the text screen keeps the text exactly as printed).
#pragma once
#include <string>

// Writes CP437 text to the standard output as UTF-8 and flushes.
void terminalWrite(const std::string& cp437);

// Ends the line the terminal copy left open, if any. Called once by the backend when the
// program's run ends.
void terminalEndLine();
