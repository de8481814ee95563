// SPDX-License-Identifier: MIT
// Opening data files on Windows: only files on disk; a device (NUL, CON, COM1), a pipe or a
// console in a data file's place is refused as a file that cannot be opened, where reading it
// could wait for ever.
#include "platform/common/data_file_open.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

int openDataFile(const char* name) {
    int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd == -1) return -1;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) {
        _close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}
