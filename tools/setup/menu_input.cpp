// SPDX-License-Identifier: MIT
// The menu's line reading: a small line editor on a terminal, plain lines otherwise.
#include "menu_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kEscape = 0x1B;
constexpr int kEndOfText = 0x04;  // Ctrl-D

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

int readByte() {
    unsigned char c;
    ssize_t n;
    do n = read(STDIN_FILENO, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? c : EOF;
}

bool printable(int c) { return c >= 0x20 && c < 0x7F; }

// The terminal without its own echo and line editing, signals kept: the keys come one by one.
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

MenuAnswer editLine(std::string& answer, std::size_t maxLength) {
    for (;;) {
        int c = readByte();
        if (c == EOF || (c == kEndOfText && answer.empty())) return MenuAnswer::endOfInput;
        if (c == kEscape) return MenuAnswer::cancelled;  // Esc, or an arrow or function key after it
        if (c == '\n' || c == '\r') {
            std::fputc('\n', stdout);
            return MenuAnswer::given;
        }
        if ((c == 0x7F || c == '\b') && !answer.empty()) {
            answer.pop_back();
            std::fputs("\b \b", stdout);
        } else if (printable(c) && answer.size() < maxLength) {
            answer += char(c);
            std::fputc(c, stdout);
        }
        std::fflush(stdout);
    }
}

MenuAnswer plainLine(std::string& answer, std::size_t maxLength) {
    bool escape = false;
    for (;;) {
        int c = std::getchar();
        if (c == EOF) return answer.empty() && !escape ? MenuAnswer::endOfInput
                             : escape             ? MenuAnswer::cancelled
                                                  : MenuAnswer::given;
        if (c == '\n') return escape ? MenuAnswer::cancelled : MenuAnswer::given;
        if (c == kEscape) escape = true;
        if (answer.size() == maxLength) return MenuAnswer::tooLong;
        answer += char(c);
    }
}

}  // namespace

MenuAnswer readMenuAnswer(std::string& answer, std::size_t maxLength) {
    answer.clear();
    if (!takeTerminal()) return plainLine(answer, maxLength);
    MenuAnswer got = editLine(answer, maxLength);
    giveTerminalBack();
    return got;
}

std::string printableAnswer(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) shown += printable(c) ? char(c) : '?';
    return shown;
}
