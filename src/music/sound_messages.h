// SPDX-License-Identifier: MIT
// The texts that sound start-up prints for the engine's result codes. Every code has one (an
// unknown code a general text with the number); nothing here fails or ends the program.
#pragma once
#include <cstdint>

// The console format for a driver result code (it may hold one "%u" for the code).
const char* driverMessage(std::uint8_t code);
// The console format for a module load result code (it may hold one "%u" for the code).
const char* loadMessage(std::uint16_t code);
