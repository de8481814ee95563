// SPDX-License-Identifier: MIT
// The demo's random generator: a 32-bit linear congruential state, 15-bit results. Program thread
// only; nothing here fails or ends the program.
#pragma once
#include <cstdint>

// Sets the state to `seed` (upper half 0). Before any seeding the state is 1.
void randomSeed(std::uint16_t seed);
// state = state * 22695477 + 1 (mod 2^32); returns bits 16..30 of the new state, 0..32767.
std::uint16_t randomNext();
