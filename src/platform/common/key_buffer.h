// SPDX-License-Identifier: MIT
// The BIOS keyboard buffer: 16 words of which 15 hold keys, each word a scan code and a
// character code. Reading an extended key (character code 0: a key without a character) gives 0
// first and the scan code on the next read; every other character, E0h (alpha) included, is one
// code. Safe to use from two threads (the window backend fills it from the
// main thread while the program reads it).
#pragma once
#include <cstdint>

// Adds a key; returns false (and drops it, as the BIOS does with a beep) when the buffer is full.
bool keyBufferPush(std::uint8_t character, std::uint8_t scanCode);
// True while a key code waits (a pending second half of an extended key counts).
bool keyBufferWaiting();
// Takes one key code; the caller makes sure one waits.
std::uint8_t keyBufferTake();
// Empties the buffer (start of a run).
void keyBufferReset();
