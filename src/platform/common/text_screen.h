// SPDX-License-Identifier: MIT
// The 80x25 colour text screen of mode 03h: CP437 characters with attributes, a cursor, and
// scrolling, as the BIOS teletype output writes it.
#pragma once
#include <cstdint>
#include <string>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr std::uint8_t kTextAttribute = 0x07;  // light grey on black, the DOS default

struct TextScreen {
    std::uint8_t chars[kTextRows][kTextColumns];
    std::uint8_t attributes[kTextRows][kTextColumns];
    int cursorRow;
    int cursorColumn;
};

// Blank screen, cursor at the top left.
void textClear(TextScreen& screen);

// Writes CP437 text as the DOS console does: "\n" moves to the start of the next line (the C
// library's text mode sends CR LF), "\r" to the start of the line, backspace one column back,
// tab to the next multiple of 8, bell nothing; other bytes are glyphs. Wraps at column 80 and
// scrolls up at the bottom.
void textWrite(TextScreen& screen, const std::string& cp437);

// Row `row` without trailing blanks, as CP437 bytes (for tests and traces).
std::string textRow(const TextScreen& screen, int row);
