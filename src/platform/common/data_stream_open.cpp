// SPDX-License-Identifier: MIT
// A data file as a C stream, on the system's own openDataFile (data_file_open.cpp).
#include <unistd.h>

#include "platform/common/data_file_open.h"

std::FILE* openDataStream(const char* name) {
    int fd = openDataFile(name);
    if (fd == -1) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}
