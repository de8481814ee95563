// SPDX-License-Identifier: MIT
// Code page 437 as Unicode: what each of the 256 bytes shows on a PC's screen.
#pragma once
#include <cstdint>
#include <string>

// The Unicode code point that CP437 byte `b` shows as a glyph (0x00 shows nothing, 0x01 is a
// smiling face, 0x94 is 'ö' ...).
char32_t cp437ToUnicode(std::uint8_t b);

// CP437 text as UTF-8 for a terminal: line feed, carriage return, tab, backspace and bell act as
// controls; every other byte becomes its glyph's character.
std::string cp437ToUtf8(const std::string& cp437);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t c);
