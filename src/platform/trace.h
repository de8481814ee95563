// SPDX-License-Identifier: MIT
// The event trace: a line per display, console, key, clock and engine event with its time. The
// virtual backend records it (see docs/trace-format.md for the line format); the window backend
// drops it.
#pragma once
#include <cstddef>
#include <cstdint>

// printf-style; callers pass literal formats only.
void traceEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when events are recorded, so that callers can skip work (such as checksums) otherwise.
bool traceEnabled();

// FNV-1a over a block, so that the trace can tell pictures and palettes apart.
std::uint32_t traceChecksum(const std::uint8_t* bytes, std::size_t count);

// Whether byteFill and blockCopy add a line each ("fill VALUE COUNT", "copy COUNT"). Off unless a
// run asks for it: drawing code fills and copies row by row, which would swamp a long trace.
extern bool traceBlockOperations;
