// SPDX-License-Identifier: MIT
// What the main thread and the demo thread of the window machine tell each other: the quit
// request and the arrival of keys. Window backend only.
#pragma once
#include <cstdint>

#include "../common/real_time_machine.h"  // machineWaitForKey, the demo thread's key wait

// Main thread: asks the demo thread to end; its waits and polls throw ProgramEnd{status}.
void machineRequestQuit(int status);

// Main thread, after putting keys into the key buffer: wakes a keyRead that waits.
void machineKeysArrived();
