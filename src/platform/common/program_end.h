// SPDX-License-Identifier: MIT
// How endProgram leaves the program's thread: it throws this, and the backend's start-up code,
// which called the entry point, catches it and ends the run with the status.
#pragma once

struct ProgramEnd {
    int status;
};

// Calls `entry` and returns the run's status: what `entry` returns, the status endProgram threw,
// or 1 after one line "PROGRAM: what went wrong" on the standard error when anything else was
// thrown. For the backends that run the program against a real clock (the window, the page); the
// virtual machine catches for itself, since it also traces the end.
int runProgramEntry(int (*entry)(), const char* programName);
