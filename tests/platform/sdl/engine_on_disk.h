// SPDX-License-Identifier: MIT
// The window's engine run for a measurement or a test: in a temporary folder of its own, with a
// Sound Blaster 16 driver file (44.1 kHz, 16-bit, stereo) and the song the caller made.
#pragma once
#include <cstdint>
#include <vector>

// Makes a new temporary folder the current one and writes the driver file SB16.MSE into it (the
// window machine starts only in a folder that holds part of a data set). Returns the folder's
// name, or nullptr when it cannot be made.
const char* enterEngineFolder();

// Writes `song` there as "song.gdm", opens the driver and loads the song. False, with a line on
// the standard output, when the driver or the song does not open.
bool openEngineWithSong(const std::vector<std::uint8_t>& song);
