// SPDX-License-Identifier: MIT
// Writing an output the one way every program does: its name holds either what was there before
// or the whole new content. A regular file (or a folder) is made under a temporary name beside
// its target, created exclusively (never through a link), and renamed onto the target when whole;
// a symbolic link is followed to the file it leads to, so the link stays a link, and the file's
// permission bits are kept. An existing device, FIFO or socket (/dev/null, /dev/stdout to a pipe)
// is written straight into: renaming over it would replace the device with a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class OutputKind { file, folder };

struct OutputPlace {
    std::string name;     // as given, for messages
    std::string target;   // where the output ends: the name, or the file its links lead to
    bool direct = false;  // an existing device, FIFO or socket: written straight into
    bool exists = false;  // a regular file or folder is there, to be replaced
    unsigned mode = 0;    // an existing regular file's permission bits, which the new one keeps
    // What the place is, to tell two names for one file: of the file when it is there, else of
    // the folder it would be made in, with `leaf` its name there.
    std::uint64_t device = 0, inode = 0;
    std::string leaf;
};

// Finds where an output of `kind` named `name` goes. Refuses, with "cannot write NAME: REASON"
// (for a folder "cannot make the folder NAME: REASON"), a folder where a file goes, anything but
// a folder where a folder goes, and a place that cannot be looked at.
bool outputPlace(const std::string& name, OutputKind kind, OutputPlace& place, std::string& error);

// True when the two places end in the same file or folder.
bool samePlace(const OutputPlace& a, const OutputPlace& b);

// The temporary name for `place` (TARGET.part-XXXXXX, unpredictable), created exclusively: a file,
// whose descriptor is returned, or with `kind` folder an empty folder (returning 0). -1 with the
// reason in `error` on failure. `temp` is its name.
int outputCreateTemporary(const OutputPlace& place, OutputKind kind, std::string& temp, std::string& error);

// Checks, just before the temporary takes the target's name, that nothing has come in its way
// since the place was found (a folder where the file goes, a file or a folder with files in it
// where the folder goes).
bool outputStillFree(const OutputPlace& place, OutputKind kind, std::string& error);

// Gives `temp` the target's name.
bool outputCommit(const OutputPlace& place, const std::string& temp, std::string& error);

// The same, but only when nothing has the target's name: false with `taken` set when something has.
bool outputCommitAsNew(const OutputPlace& place, const std::string& temp, bool& taken, std::string& error);

// An output being written through a descriptor: a temporary file, or the device itself.
struct OutputFile {
    OutputPlace place;
    std::string temp;  // "" when written straight into the place
    int fd = -1;
};

// Opens `name` for writing as the heading says.
bool outputOpen(const std::string& name, OutputFile& out, std::string& error);

// Writes to an open output.
bool outputWrite(OutputFile& out, const void* data, std::size_t size, std::string& error);

// Closes an output after all its writes succeeded and gives it its name.
bool outputClose(OutputFile& out, std::string& error);

// Gives an output up: its temporary file goes, what was at its name stays.
void outputDiscard(OutputFile& out);

// A whole file's bytes into `name` in one go.
bool writeOutputFile(const std::string& name, const void* data, std::size_t size, std::string& error);
