// The event trace: a line per display, console, key, clock and engine event with its time. The
// virtual backend records it (see the README for the line format); the window backend drops it.
#pragma once

// printf-style; callers pass literal formats only.
void traceEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when events are recorded, so that callers can skip work (such as checksums) otherwise.
bool traceEnabled();
