// SPDX-License-Identifier: MIT
// The close of a file written whole, keeping the first failure's errno.
#include "written_file.h"

#include <cerrno>

bool closeWrittenFile(std::FILE* f, bool wrote, int* errorNumber) {
    int e = errno;
    bool ok = wrote;
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        e = errno;
    }
    *errorNumber = e;
    return ok;
}
