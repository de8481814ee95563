// SPDX-License-Identifier: MIT
// The signals the staged outputs take (staged_outputs.h), for a child process to set back to
// their defaults. Linux only: Windows has no such signals to hand on.
#pragma once
#include <signal.h>

void stagedSignals(sigset_t* set);
