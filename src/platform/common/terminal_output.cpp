// SPDX-License-Identifier: MIT
// The console's copy on the standard output with its closing line break, and notes on the
// standard error.
#include "terminal_output.h"

#include <cstdio>

#include "../services.h"
#include "cp437.h"

namespace {

// Console text is written from the program's thread only; the end of the run is on that thread
// too, or after it has finished.
bool lineOpen = false;

}  // namespace

void terminalWrite(const std::string& cp437) {
    if (cp437.empty()) return;
    std::string utf8 = cp437ToUtf8(cp437);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    lineOpen = cp437.back() != '\n';
}

void terminalEndLine() {
    if (lineOpen) std::fputc('\n', stdout);
    lineOpen = false;
    std::fflush(stdout);
}

void userNote(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}
