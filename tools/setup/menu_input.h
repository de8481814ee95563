// SPDX-License-Identifier: MIT
// One answer of the set-up menu, read from the standard input. On a terminal the line is edited
// here (printable characters echoed, Backspace, Enter) so that Esc can cancel at once and no
// control key ever reaches the screen raw; from a pipe or file it is one line, and a line holding
// an Esc cancels all the same.
#pragma once
#include <cstddef>
#include <string>

enum class MenuAnswer { given, endOfInput, tooLong, cancelled };

// Reads one line of at most maxLength characters, without its line break, into `answer`.
MenuAnswer readMenuAnswer(std::string& answer, std::size_t maxLength);

// `text` fit to be printed back: printable ASCII as it stands, every other byte as '?'.
std::string printableAnswer(const std::string& text);
