// SPDX-License-Identifier: MIT
// Filling closed standard descriptors with /dev/null at start-up.
#include "platform/common/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void openStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one: the ones below it are open by now.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != -1 && opened != fd) close(opened);
    }
}
