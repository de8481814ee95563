// SPDX-License-Identifier: MIT
// The keys of the terminal (Linux) or console (Windows) on the standard input, one by one, with
// neither the system's echo nor its line editing.
#pragma once

// Takes the terminal: false, and nothing changed, when the standard input is none. Ctrl-C and
// the like still end the program, with the terminal given back as it was.
bool takeTerminal();

// Gives the terminal back as takeTerminal found it.
void giveTerminalBack();

// The next byte typed, EOF at the input's end.
int readTerminalByte();
