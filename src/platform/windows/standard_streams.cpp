// SPDX-License-Identifier: MIT
// The standard streams of a Windows program. The window programs are built for the windows
// subsystem, so that a double-click opens no console beside them: started from a console they
// have none of their own, and write to their parent's (its credits, messages and exit status stay
// where the user typed). A stream the parent gave (a file, a pipe) stays as it is; one with
// nowhere to go is the NUL device, so that no file opened later takes its number.
#include "platform/common/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

bool handleUsable(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void openStandardStreams() {
    const DWORD handles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    bool usable[3];
    for (int fd = 0; fd < 3; ++fd) usable[fd] = handleUsable(handles[fd]) && _get_osfhandle(fd) != -1;
    bool console = (!usable[1] || !usable[2]) && AttachConsole(ATTACH_PARENT_PROCESS);
    static std::FILE* const streams[3] = {stdin, stdout, stderr};
    for (int fd = 0; fd < 3; ++fd) {
        if (usable[fd]) continue;
        const char* device = console ? (fd == 0 ? "CONIN$" : "CONOUT$") : "NUL";
        if (std::freopen(device, fd == 0 ? "r" : "w", streams[fd])) continue;
        // Without a stream to reopen, give the number itself a device.
        int opened = _open(device, fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened != -1 && opened != fd) {
            _dup2(opened, fd);
            _close(opened);
        }
    }
    // The same bytes as on Linux: no CR before each LF, and the console shows UTF-8 as such.
    for (int fd = 0; fd < 3; ++fd) _setmode(fd, _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}
