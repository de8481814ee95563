// SPDX-License-Identifier: MIT
// The terminal's keys one by one on Linux: termios without ICANON and ECHO, signals kept.
#include "terminal_keys.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <cstdio>

namespace {

termios savedTerminal, ourTerminal;
volatile sig_atomic_t terminalChanged = 0;

// Ctrl-C and the like while the terminal is ours: give it back as it was, then end (or stop) as
// the signal would have (only async-signal-safe calls here).
void restoreAndRaise(int sig) {
    if (terminalChanged) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Back from Ctrl-Z (fg): the shell handed the terminal over in its own mode; the answer being
// typed needs ours again, and the next Ctrl-Z the same care.
void retakeTerminal(int) {
    if (!terminalChanged) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &ourTerminal);
    signal(SIGTSTP, restoreAndRaise);
}

}  // namespace

int readTerminalByte() {
    unsigned char c;
    ssize_t n;
    do n = read(STDIN_FILENO, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? c : EOF;
}

bool takeTerminal() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return false;
    ourTerminal = savedTerminal;
    ourTerminal.c_lflag &= tcflag_t(~(ICANON | ECHO));
    ourTerminal.c_cc[VMIN] = 1;
    ourTerminal.c_cc[VTIME] = 0;
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP}) signal(sig, restoreAndRaise);
    signal(SIGCONT, retakeTerminal);
    terminalChanged = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &ourTerminal) != 0) {
        terminalChanged = 0;
        return false;
    }
    return true;
}

void giveTerminalBack() {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalChanged = 0;
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT}) signal(sig, SIG_DFL);
}
