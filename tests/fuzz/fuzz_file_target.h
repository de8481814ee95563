// SPDX-License-Identifier: MIT
// The harness of the fuzz targets that hand their input to the demo as one of its data files: the
// input is written to that file in the target's own folder and a piece of the program runs on it
// on the virtual machine. A sanitizer report, a hang or an exit status the target does not allow
// is a finding.
#pragma once
#include <cstdint>

struct FileFuzzTarget {
    const char* file;      // the data file the input becomes
    int (*run)();          // the piece of the program, as a program entry
    void (*prepare)();     // writes the other files it needs, once; may be null
    int otherStatus;       // an exit status allowed besides 0 (-1: none)
    std::int64_t keyAtNs;  // a key (space) at this virtual time, 0 for none
    void (*afterRun)();    // after every run, gives back what the program keeps; may be null
};

// Each target that uses the harness defines its own.
extern const FileFuzzTarget kFileFuzzTarget;
