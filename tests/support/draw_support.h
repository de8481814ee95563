// SPDX-License-Identifier: MIT
// Helpers of the drawing tests: runs on the virtual machine in this process, a font fixture
// whose atlas bytes tell their column and row, and the guard bytes past the screen.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/virtual/virtual_machine.h"

// Runs `body` as a program on the virtual machine (clock 0, text mode, default DAC) in this
// process with `config` (scripted keys, a frame callback) and returns its exit status (0, or
// what endProgram was given).
int onMachine(const std::function<void()>& body, const VirtualConfig& config = {});

// The fixture's atlas byte at (column a, row b): neighbouring columns and rows all differ, and
// so do columns 256 apart, so a drawn column tells where in the atlas it came from.
constexpr std::uint8_t fixtureAtlasByte(int a, int b) { return std::uint8_t(a * 5 + b * 67 + (a / 256) * 128); }

// Writes a font.sci of `pixelBytes` pixel bytes (64000 for a whole file): a header of 0xCC, a
// palette of 0xDD, then the fixture atlas (25600 bytes) and 0xEE for the rest of the picture.
void writeFontFixture(const std::string& path, int pixelBytes = 64000);

// The font operations' state as at program start: both atlases zero, both flags false, the
// scroller at the start.
void resetFontState();

// Fills the 1536 bytes of the graphics segment past the 64000-byte screen with a guard value,
// and tells whether they still hold it.
void setScreenGuard();
bool screenGuardIntact();

// The screen as a vector of 64000 bytes.
std::vector<std::uint8_t> screenBytes();

// Fills the screen with a pattern that differs between neighbouring pixels and rows.
void fillScreenPattern();

// The points (x, y) whose screen byte differs from `before`.
std::vector<std::pair<int, int>> changedPoints(const std::vector<std::uint8_t>& before);

// An empty temporary folder.
std::string emptyDir();
