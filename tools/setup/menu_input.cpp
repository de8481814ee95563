// SPDX-License-Identifier: MIT
// The menu's line reading: a small line editor on a terminal, plain lines otherwise.
#include "menu_input.h"

#include <cstdio>

#include "terminal_keys.h"

namespace {

// Reads one answer in one of two ways: byte by byte with its own echo when takeTerminal succeeds,
// otherwise as a plain line from stdin. Both fill the string that readMenuAnswer has emptied and
// report how the reading ended. The editor never leaves the program itself, so readMenuAnswer can
// give the terminal back after every outcome.
constexpr int kEscape = 0x1B;
constexpr int kEndOfText = 0x04;  // Ctrl-D

bool printable(int c) { return c >= 0x20 && c < 0x7F; }

MenuAnswer editLine(std::string& answer, std::size_t maxLength) {
    for (;;) {
        int c = readTerminalByte();
        if (c == EOF || (c == kEndOfText && answer.empty())) return MenuAnswer::endOfInput;
        if (c == kEscape) return MenuAnswer::cancelled;  // Esc, or an arrow or function key after it
        if (c == '\n' || c == '\r') {
            std::fputc('\n', stdout);
            return MenuAnswer::given;
        }
        if ((c == 0x7F || c == '\b') && !answer.empty()) {
            answer.pop_back();
            // Steps back, blanks the character and steps back again, since a backspace alone only
            // moves the cursor.
            std::fputs("\b \b", stdout);
        } else if (printable(c) && answer.size() < maxLength) {
            // Characters beyond maxLength are ignored here, so only plainLine reports tooLong.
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
        if (c == EOF)
            return answer.empty() && !escape ? MenuAnswer::endOfInput
                   : escape                  ? MenuAnswer::cancelled
                                             : MenuAnswer::given;
        if (c == '\n') return escape ? MenuAnswer::cancelled : MenuAnswer::given;
        // Only noted, so that the rest of the line is still consumed before it counts as
        // cancelled.
        if (c == kEscape) escape = true;
        // Checked after the line break, so a line of exactly maxLength characters is accepted.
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
