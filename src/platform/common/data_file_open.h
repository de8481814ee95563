// SPDX-License-Identifier: MIT
// Opening a data file without blocking: a FIFO or socket in a data file's place is refused as a
// file that cannot be opened, instead of waiting for a writer that never comes.
#pragma once
#include <cstdio>

// Opens `name` read-only. Returns a descriptor, or -1 with errno set (ENXIO for a FIFO or a
// socket). The descriptor stays non-blocking, so that a terminal or other device in the file's
// place reads as an empty or short file rather than waiting; regular files, directories and
// devices such as /dev/zero read as before.
int openDataFile(const char* name);

// The same as a C stream in binary mode ("rb"), or nullptr.
std::FILE* openDataStream(const char* name);
