// SPDX-License-Identifier: MIT
// The text screen's teletype writing and scrolling.
#include "text_screen.h"

#include <cstring>

// Keeps a grid of characters and a matching grid of attributes behind one cursor. textWrite takes
// text byte by byte and leaves any step past the last column or row to newLine, which wraps or
// scrolls, so the cursor is back inside the grid before the next byte is stored.
void textClear(TextScreen& screen) {
    std::memset(screen.chars, ' ', sizeof screen.chars);
    std::memset(screen.attributes, kTextAttribute, sizeof screen.attributes);
    screen.cursorRow = 0;
    screen.cursorColumn = 0;
}

namespace {

void newLine(TextScreen& s) {
    s.cursorColumn = 0;
    if (++s.cursorRow < kTextRows) return;
    std::memmove(s.chars[0], s.chars[1], sizeof s.chars[0] * (kTextRows - 1));
    std::memmove(s.attributes[0], s.attributes[1], sizeof s.attributes[0] * (kTextRows - 1));
    std::memset(s.chars[kTextRows - 1], ' ', kTextColumns);
    std::memset(s.attributes[kTextRows - 1], kTextAttribute, kTextColumns);
    s.cursorRow = kTextRows - 1;
}

}  // namespace

void textWrite(TextScreen& s, const std::string& cp437) {
    for (unsigned char b : cp437) {
        switch (b) {
            case '\n': newLine(s); break;
            case '\r': s.cursorColumn = 0; break;
            case '\b':
                if (s.cursorColumn > 0) --s.cursorColumn;
                break;
            case '\a': break;
            case '\t': {
                // Column 5 goes to 8 and column 8 to 16; from column 72 on the result is 80, which
                // starts a new line.
                int next = (s.cursorColumn / 8 + 1) * 8;
                if (next >= kTextColumns) newLine(s);
                else s.cursorColumn = next;
                break;
            }
            default:
                s.chars[s.cursorRow][s.cursorColumn] = b;
                s.attributes[s.cursorRow][s.cursorColumn] = kTextAttribute;
                // The wrap comes at once, so a "\n" right after a glyph in column 79 moves down a
                // second row.
                if (++s.cursorColumn >= kTextColumns) newLine(s);
        }
    }
}

std::string textRow(const TextScreen& s, int row) {
    std::string out(reinterpret_cast<const char*>(s.chars[row]), kTextColumns);
    // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole string is erased.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}
