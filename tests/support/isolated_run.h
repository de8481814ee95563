// SPDX-License-Identifier: MIT
// Runs a program entry on the virtual machine in a child process, so every run starts from the
// program's zeroed static state, and hands back what the run left behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"

struct RunResult {
    int status = -1;                   // exit status, or -signal when the child died
    std::vector<std::string> trace;    // the virtual machine's trace lines
    std::vector<std::uint8_t> screen;  // 64000 bytes at the end of the run
    std::vector<std::uint8_t> dac;     // 768 bytes at the end of the run
    std::uint8_t mode = 0;
    std::vector<std::string> textRows;  // the 25 rows of the text screen, trailing blanks cut
    std::string stderrText;             // what the run wrote to the standard error
};

// Runs `entry` with `config` in `workDir` (the current directory when empty).
RunResult runIsolated(int (*entry)(), const VirtualConfig& config, const std::string& workDir = "");

// A fresh temporary folder holding links to every file of `dataDir` except those in `without`.
std::string makeDataDir(const std::string& dataDir, const std::vector<std::string>& without = {});

// The whole of the file at `path`; "" when it cannot be read.
std::string readWhole(const std::string& path);

// Writes `bytes` to `path` (replacing it).
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The trace lines whose event (the text after the time) starts with `prefix`.
std::vector<std::string> eventsStartingWith(const std::vector<std::string>& trace, const std::string& prefix);
// The event part of a trace line, without its time.
std::string eventOf(const std::string& line);
// The time of a trace line in milliseconds.
double timeOf(const std::string& line);
// True for an event that reports the machine's state rather than a call of the program: the
// colour table after a BIOS call, the calendar read, the text screen.
bool reportsMachineState(const std::string& event);
