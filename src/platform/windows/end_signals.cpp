// SPDX-License-Identifier: MIT
// Ctrl-C, Ctrl-Break and the console's close on Windows: the console calls its handlers on a
// thread of its own. For a close, a log-off or a shutdown Windows ends the process as soon as the
// handler returns, so there the handler waits for the program to end itself.
#include "platform/common/end_signals.h"

#include <windows.h>

#include <csignal>

namespace {

void (*endHandler)(int) = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        endHandler(SIGINT);
        return TRUE;
    }
    endHandler(SIGTERM);
    // The program ends itself; Windows ends it anyway a few seconds after the close.
    Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void catchEndSignals(void (*handler)(int)) {
    endHandler = handler;
    // A program started without a console of its own may have been told to ignore Ctrl-C.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::signal(SIGTERM, handler);
}
