// SPDX-License-Identifier: MIT
// The trace of a run against the real clock (the window, the page), asked for by the user: the
// same events as the virtual machine's trace (docs/trace-format.md), each with the time on the
// machine's clock, written to a file as they happen. Events come from the program's thread and
// from the thread that takes the keys; they are written in the order they were traced.
#pragma once
#include <string>

// Starts writing the trace into the file at `path` (created, or emptied); its times count from
// this call. False with *error set to why the file cannot be written. Before the program starts.
bool realTimeTraceStart(const std::string& path, std::string* error);

// The end of the program's run, on its thread: the text screen it leaves and "exit STATUS"; the
// file then holds everything traced so far.
void realTimeTraceExit(int status);

// Writes out what is traced and closes the file; later events are dropped. Any thread, once. True
// when no trace was asked for or every line was written; else false with *error set.
bool realTimeTraceEnd(std::string* error);
