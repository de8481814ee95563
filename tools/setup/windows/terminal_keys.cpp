// SPDX-License-Identifier: MIT
// The console's keys one by one on Windows: its input without line input and echo. Ctrl-C is
// still the console's (processed input), and the mode is given back before it ends the program.
#include "terminal_keys.h"

#include <windows.h>

#include <cstdio>

namespace {

HANDLE input = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;

BOOL WINAPI restoreOnEnd(DWORD) {
    SetConsoleMode(input, savedMode);
    return FALSE;  // then the default: the program ends
}

}  // namespace

bool takeTerminal() {
    input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &savedMode)) return false;
    SetConsoleCtrlHandler(restoreOnEnd, TRUE);
    if (!SetConsoleMode(input, (savedMode | ENABLE_PROCESSED_INPUT) & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))) {
        SetConsoleCtrlHandler(restoreOnEnd, FALSE);
        return false;
    }
    return true;
}

void giveTerminalBack() {
    SetConsoleMode(input, savedMode);
    SetConsoleCtrlHandler(restoreOnEnd, FALSE);
}

int readTerminalByte() {
    // The console's UTF-8 (the program's code page): a key beyond ASCII comes as several bytes.
    static char pending[8];
    static DWORD pendingCount = 0, pendingAt = 0;
    while (pendingAt == pendingCount) {
        pendingAt = pendingCount = 0;
        if (!ReadFile(input, pending, sizeof pending, &pendingCount, nullptr) || pendingCount == 0) return EOF;
    }
    return static_cast<unsigned char>(pending[pendingAt++]);
}
