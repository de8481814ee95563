// SPDX-License-Identifier: MIT
// The web machine: the program runs on a thread of its own (the "CPU") while the page's thread is
// the hardware (it presents what the program published, turns key events into BIOS key codes and
// runs the audio worklet). These are the machine's services for other code of the web backend,
// such as the music engine's web glue, that runs or waits on the program's thread.
#pragma once
#include <cstdint>

// Nanoseconds since the program was started by the visitor's click: time 0 of the 70.086 Hz
// retrace and of the cursor blink. Any thread.
std::int64_t webNowNs();

// Program's thread: publishes the screen (common/published_screen.h), then sleeps until
// `deadlineNs` on the webNowNs clock without spinning. A deadline already passed returns at once.
void webSleepUntil(std::int64_t deadlineNs);
