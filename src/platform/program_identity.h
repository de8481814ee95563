// SPDX-License-Identifier: MIT
// What an executable tells the window backend's start-up code about itself: its name and what it
// does, for --help, --version and its messages. Each window program defines `programIdentity`
// once; a program that defines none is named after its argv[0].
#pragma once

struct ProgramIdentity {
    const char* name;     // as typed on the command line, e.g. "snorkelvisan"
    const char* summary;  // one line saying what it does, for --help
};

extern const ProgramIdentity programIdentity;
