// SPDX-License-Identifier: MIT
// Windows' pipes take no lent pages: every frame is copied into the pipe.
#include "pipe_lending.h"

#include <cerrno>

bool pipeTakesLentPages(int) { return false; }

long unreadInPipe(int) { return -1; }

long lendToPipe(int, const void*, std::size_t) {
    errno = ENOSYS;
    return -1;
}
