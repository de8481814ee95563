// SPDX-License-Identifier: MIT
// The records of the staged outputs (staged_outputs.h), kept in fixed static memory so that an
// interrupt can remove them without the heap, and the system's calls on them, which each system
// has in its file: staging_system.cpp here, windows/staging_system.cpp for Windows.
#pragma once
#include <limits.h>
#include <sys/types.h>

#include "staged_outputs.h"

constexpr int kMaxStaged = 8;
constexpr int kMaxChildren = 4;

struct Staged {
    char temp[PATH_MAX];
    char final[PATH_MAX];  // the target the name's links lead to
    char name[PATH_MAX];   // as given
    StagedKind kind;
    bool live;
};

extern Staged staged[kMaxStaged];
extern pid_t children[kMaxChildren];
extern char interruptMessage[256];
extern char keptMessage[256];  // the message once every output has its name

// Kills the recorded children and waits for them.
void stopChildren();

// Removes a staged file or folder (with the files in it) and marks it gone.
void removeStaged(Staged& s);

// Gives a staged file or folder its final name, replacing a file (or an empty folder) there.
// False with errno set.
bool renameStaged(const Staged& s);
