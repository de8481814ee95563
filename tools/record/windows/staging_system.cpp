// SPDX-License-Identifier: MIT
// The staged outputs' system calls on Windows. The console's Ctrl-C and close come on a thread
// of their own while the recording thread may be writing, and Windows deletes no file that is
// still open. The interrupt asks the recording thread to end the run at its next frame, where it
// holds nothing: it closes the program's files, kills the encoders and removes what was staged.
// A recording thread that does not come to a frame within kPatienceMs (a run without frames, or
// one waiting in a call) is ended where it is, under the records' lock, and the interrupt does
// the same; a call it was in may then have held the heap, which the interrupt's file calls need.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/end_signals.h"
#include "staged_records.h"

namespace {

// Descriptors the C runtime may have given the program's files, looked through on an interrupt.
constexpr int kMostDescriptors = 512;

HANDLE recordingThread = nullptr;

// The records' lock: held by SignalsHeld, and by the interrupt until the process ends.
CRITICAL_SECTION recordsLock;
const bool lockMade = [] {
    InitializeCriticalSection(&recordsLock);
    return true;
}();

bool toWide(const char* text, wchar_t* out, int size) {
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, out, size) > 0;
}

void removeFolderOnce(const wchar_t* path) {
    wchar_t pattern[PATH_MAX + 4];
    if (std::swprintf(pattern, PATH_MAX + 4, L"%ls\\*", path) < 0) return;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(pattern, &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            wchar_t file[PATH_MAX * 2];
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (std::swprintf(file, PATH_MAX * 2, L"%ls\\%ls", path, entry.cFileName) >= 0) DeleteFileW(file);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(path);
}

// Removes a staged folder's files, then it. A file whose last handle is being closed is deleted
// only then, and the folder with it: a few more tries, 10 ms apart.
void removeFolder(const wchar_t* path) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        removeFolderOnce(path);
        if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;
        Sleep(10);
    }
}

int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return EEXIST;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

constexpr DWORD kPatienceMs = 2000;
// The interrupt's signal once it came (0 before), and whether the run's end has been taken on by
// the recording thread or the interrupt, whichever came first.
volatile LONG interruptedBy = 0;
volatile LONG ending = 0;

// The files the recording had open (its outputs, the pipes to the encoders) closed, the encoders
// killed, everything staged removed, the message, and the process's end.
[[noreturn]] void endInterrupted(int signal) {
    for (int fd = 3; fd < kMostDescriptors; ++fd) {
        intptr_t handle = _get_osfhandle(fd);
        if (handle != -1 && handle != -2) CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
    stopChildren();
    for (Staged& s : staged) removeStaged(s);
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), interruptMessage, DWORD(std::strlen(interruptMessage)), &written,
              nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(128 + signal));
    for (;;) Sleep(INFINITE);
}

void onInterrupt(int signal) {
    InterlockedExchange(&interruptedBy, signal);
    if (recordingThread && WaitForSingleObject(recordingThread, kPatienceMs) != WAIT_TIMEOUT) return;
    EnterCriticalSection(&recordsLock);
    if (InterlockedCompareExchange(&ending, 1, 0) != 0) {
        for (;;) Sleep(INFINITE);  // the recording thread is ending the run
    }
    if (recordingThread) {
        TerminateThread(recordingThread, 0);
        WaitForSingleObject(recordingThread, 2000);
    }
    endInterrupted(signal);
}

}  // namespace

void stopChildren() {
    for (pid_t& pid : children) {
        if (pid <= 0) continue;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(pid))) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        pid = 0;
    }
}

void removeStaged(Staged& s) {
    if (!s.live) return;
    wchar_t path[PATH_MAX];
    if (toWide(s.temp, path, PATH_MAX)) {
        if (s.kind == StagedKind::folder) removeFolder(path);
        else DeleteFileW(path);
    }
    s.live = false;
}

bool renameStaged(const Staged& s) {
    wchar_t from[PATH_MAX], to[PATH_MAX];
    if (!toWide(s.temp, from, PATH_MAX) || !toWide(s.final, to, PATH_MAX)) {
        errno = ENAMETOOLONG;
        return false;
    }
    // A folder takes the name of an empty one (checked before), as rename does on Linux.
    if (s.kind == StagedKind::folder) RemoveDirectoryW(to);
    DWORD flags = s.kind == StagedKind::folder ? 0 : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(from, to, flags)) return true;
    errno = errnoOf(GetLastError());
    return false;
}

void stopIfInterrupted() {
    int signal = int(interruptedBy);
    if (signal == 0 || InterlockedCompareExchange(&ending, 1, 0) != 0) return;
    endInterrupted(signal);
}

SignalsHeld::SignalsHeld() { EnterCriticalSection(&recordsLock); }

SignalsHeld::~SignalsHeld() { LeaveCriticalSection(&recordsLock); }

void discardStagedOnSignals(const char* program) {
    const char* clear = _isatty(2) ? "\r\033[K" : "";
    std::snprintf(interruptMessage, sizeof interruptMessage, "%s%s: interrupted; nothing was kept\n", clear, program);
    std::snprintf(keptMessage, sizeof keptMessage,
                  "%s%s: interrupted after the recording was complete; every output was kept\n", clear, program);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &recordingThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    catchEndSignals(onInterrupt);
}
