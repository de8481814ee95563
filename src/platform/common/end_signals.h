// SPDX-License-Identifier: MIT
// Ctrl-C and the system's requests to end a program, handed to one function of the program.
#pragma once

// From now on `handler` is called with SIGINT on Ctrl-C and with SIGTERM when the system asks the
// program to end (on Windows also when its console is closed, or the user logs off). On Linux it
// runs as a signal handler (only async-signal-safe calls, lock-free atomics); on Windows on a
// thread of its own, after which the process is ended within seconds unless the handler ended it
// first (it is to end the program itself, as with the signal). A write to a pipe whose reader has
// gone fails from now on (EPIPE) instead of ending the program.
void catchEndSignals(void (*handler)(int));
