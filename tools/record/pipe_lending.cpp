// SPDX-License-Identifier: MIT
// Lending pages to a pipe on Linux: vmsplice, and FIONREAD for what is unread.
#include "pipe_lending.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>

bool pipeTakesLentPages(int fd) {
    struct stat st;
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && unreadInPipe(fd) >= 0;
}

long unreadInPipe(int fd) {
    int unread = 0;
    return ::ioctl(fd, FIONREAD, &unread) == 0 ? long(unread) : -1;
}

long lendToPipe(int fd, const void* data, std::size_t size) {
    iovec pages{const_cast<void*>(data), size};
    return long(::vmsplice(fd, &pages, 1, 0));
}
