// SPDX-License-Identifier: MIT
// Non-blocking opens of data files, refusing FIFOs and sockets.
#include "platform/common/data_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int openDataFile(const char* name) {
    // O_NONBLOCK: open() on a FIFO without a writer returns at once instead of waiting for one.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}
