// SPDX-License-Identifier: MIT
// Everything a recording writes lives under a temporary name until the recording is complete.
// Each output is made under a unique name beside the file its name leads to (TARGET.part-XXXXXX,
// made as every output is, platform/common/output_file.h), so two recordings to one name never
// share a file; at the end all outputs take their names together, once each has been checked
// to be able to, and on a failure or a signal all of them go. An existing device, FIFO or socket
// is written straight into and is not staged. Scratch files (the encoder's streams before they
// are put together) always go. Not thread-safe: one recording per process.
#pragma once
#include <sys/types.h>

#include <string>

enum class StagedKind {
    file,     // becomes the output file at the end
    folder,   // becomes the output folder at the end (which must then not exist or be empty)
    scratch,  // removed at the end
};

// Makes a unique file or folder beside `finalPath` and records it. Returns its path, or "" with
// the reason in `error`. For a device, FIFO or socket returns the name to write into itself;
// scratch files beside one go to the temporary folder ($TMPDIR, else /tmp).
std::string stageOutput(const std::string& finalPath, StagedKind kind, std::string& error);

// A child process that writes into staged outputs: it is killed before they are removed.
// unstageChild after it has been waited for.
void stageChild(pid_t pid);
void unstageChild(pid_t pid);

// True when `dir` does not exist or is an empty folder, so a staged folder can take its name
// (outputPlace refuses a file in its way).
bool folderFreeForOutput(const std::string& dir, std::string& error);

// Gives every staged file and folder its final name and removes the scratch files. On failure
// returns false with the reason in `error`, and what was not yet renamed is removed.
bool commitStaged(std::string& error);

// Kills the children and removes everything staged.
void discardStaged();

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program at once, whatever it is waiting
// for: the children are killed, everything staged is removed, "PROGRAM: interrupted; nothing was
// kept" goes to the standard error and the exit status is 128 plus the signal's number. After a
// successful commitStaged the message says instead that every output was kept. A write to a pipe
// whose reader has gone fails (EPIPE) instead of ending the program. On Windows the same for
// Ctrl-C (130) and the console's close (143).
void discardStagedOnSignals(const char* program);

// Called by the recording between frames. On Windows, where the interrupt comes on a thread of its
// own, the recording ends there itself, as the interrupt would, so that it is never stopped in the
// middle of a call that holds a lock of the system's; elsewhere the signal ends it where it is.
void stopIfInterrupted();

// Blocks those signals while the staging records change (stageOutput, stageChild and commitStaged
// do it themselves; a caller starting a child holds it from the start until stageChild).
// Holds nest: only the outermost lets the signals through again. One thread only.
struct SignalsHeld {
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};
