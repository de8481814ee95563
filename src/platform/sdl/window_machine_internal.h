// What the main thread and the demo thread of the window machine tell each other: the quit
// request and the arrival of keys. Window backend only.
#pragma once
#include <cstdint>

// Main thread: asks the demo thread to end; its waits and polls throw ProgramEnd{status}.
void machineRequestQuit(int status);

// Main thread, after putting keys into the key buffer: wakes a keyRead that waits.
void machineKeysArrived();

// Demo thread: waits until a key code waits in the key buffer (throws ProgramEnd on a quit
// request). `limitNs` > 0 gives up after that many nanoseconds. The caller publishes the screen
// first.
void machineWaitForKey(std::int64_t limitNs);
