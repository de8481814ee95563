// What the parts of the window machine tell each other: the quit request, the key signal and the
// hint that the screen may have changed. Window backend only.
#pragma once
#include <cstdint>

// Main thread: asks the demo thread to end; its blocking calls throw ProgramEnd{status}.
void machineRequestQuit(int status);

// Main thread, after putting keys into the key buffer: wakes a keyRead that waits.
void machineKeysArrived();

// Demo thread: waits until a key code waits in the key buffer (throws ProgramEnd on a quit
// request). `limitNs` > 0 gives up after that many nanoseconds.
void machineWaitForKey(std::int64_t limitNs);

// Demo thread: the visible state may have changed (DAC, mode, text, or memory before a delay).
void machineScreenChanged();

// Demo thread, before every sleep and at key tests: when the screen changed since the last hint,
// wakes the hardware to present it now rather than at its next refresh. At most one hint is
// outstanding.
void machineGoingToSleep();
