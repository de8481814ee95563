// SPDX-License-Identifier: MIT
// The command line of the window programs (the demo and the showcase): how the window is shown
// and which folder the program runs in. No option changes what the program itself does.
#pragma once
#include <string>

#include "../common/screen_scaler.h"

struct WindowOptions {
    bool help = false;
    bool version = false;
    bool fullScreen = false;
    int width = 960;  // the window's size before any resize
    int height = 720;
    Scaling scaling = Scaling::aspect;
    std::string dataFolder;  // empty: the current folder
    std::string traceFile;   // --trace: where the run's trace goes; empty: none
};

// Reads `argv[1..argc-1]` into *options. False with *error set to the one-line reason (naming
// the option or value at fault) when the command line is not valid.
bool parseWindowOptions(int argc, char** argv, WindowOptions* options, std::string* error);

// The text of --help for `program` (its name) doing `summary`.
std::string windowHelpText(const char* program, const char* summary);

// Exit statuses of the window programs, as the help text states them.
constexpr int kStatusFailed = 1;  // no display, no data set here, a data file missing
constexpr int kStatusUsage = 2;   // the command line was not valid
