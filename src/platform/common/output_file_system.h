// SPDX-License-Identifier: MIT
// The operating system's calls behind writing outputs (output_file.h), in one small file per
// system: output_file_system_posix.cpp here; a port supplies its own beside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace outfs {

enum class Kind {
    missing,  // nothing of that name
    regular,  // a regular file
    folder,
    other,  // a device, FIFO, socket: written straight into
};

struct Found {
    Kind kind = Kind::missing;
    unsigned mode = 0;  // the permission bits of what is there
    std::uint64_t device = 0, inode = 0;
};

// What `path` names, following symbolic links. False with errno's value in `errorNumber` when it
// cannot be told (a loop of links, no permission to look); a missing name is no failure.
bool look(const std::string& path, Found& found, int& errorNumber);

// The target of `path` when it is itself a symbolic link (as written in the link), else false.
bool linkTarget(const std::string& path, std::string& target);

// Opens an existing file that is not a regular one for writing, as it is (no truncation, no new
// file). Returns a descriptor, or -1 with the error number.
int openExisting(const std::string& path, int& errorNumber);

// Creates a new file `path` for writing, only when no file or link of that name is there (never
// through a link). `mode` is its permission bits; with `exactMode` they are set as given,
// otherwise as new files get them (the user's umask applied). -1 with the error number on failure.
int createExclusive(const std::string& path, unsigned mode, bool exactMode, int& errorNumber);

// Creates a new folder `path` (the user's umask applied), only when nothing of that name is there.
bool createFolder(const std::string& path, int& errorNumber);

// Writes all `size` bytes; false with the error number on a failed or short write.
bool writeAll(int fd, const void* data, std::size_t size, int& errorNumber);

// Makes what was written to `fd` durable, leaving it open (for a descriptor under a C stream).
bool sync(int fd);

// Makes what was written durable (on a regular file) and closes `fd`.
bool finish(int fd, bool regular, int& errorNumber);

// Closes `fd`, keeping no result (the output is being given up).
void abandon(int fd);

// Gives `from` the name `to`, replacing a file (or an empty folder, for a folder) of that name.
bool replace(const std::string& from, const std::string& to, int& errorNumber);

// Gives `from` the name `to` only when nothing has that name; false with EEXIST when it is taken.
bool takeFreeName(const std::string& from, const std::string& to, int& errorNumber);

// Creates a file with no name in `folder` (the user's umask applied), to be named by nameUnnamed
// once whole: an end at any moment leaves nothing behind. -1 with the error number where the
// system or its file system has no such files.
int createUnnamed(const std::string& folder, int& errorNumber);

// Gives the unnamed file `fd` the name `path`, only when nothing has that name (else EEXIST).
bool nameUnnamed(int fd, const std::string& path, int& errorNumber);

// Removes a file, or a folder with the files in it.
void removeFile(const std::string& path);
void removeFolder(const std::string& path);

// `count` letters and digits from the system's random source, for names no one can guess.
std::string randomName(std::size_t count);

// The folder the program runs in, as an absolute path; "" with the error number when it cannot
// be named (it was removed, or its name is too long).
std::string currentFolder(int& errorNumber);

// The path of `name` in `folder`, joined with the system's separator.
std::string inFolder(const std::string& folder, const std::string& name);

// The text of an error number.
std::string describe(int errorNumber);

}  // namespace outfs
