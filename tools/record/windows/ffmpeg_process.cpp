// SPDX-License-Identifier: MIT
// The ffmpeg processes on Windows: ffmpeg.exe beside the recorder or on the PATH (Windows has no
// package to install it with), started by CreateProcess with a pipe and its arguments quoted
// the way the C runtime's parser reads them back.
#include "ffmpeg_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/common/system_folders.h"
#include "platform/windows/command_line_argument.h"
#include "platform/windows/wide_text.h"
#include "staged_outputs.h"

namespace {

constexpr int kMostChildren = 4;

// The process handles of the running children, by process id.
struct Running {
    pid_t pid = 0;
    HANDLE process = nullptr;
};
Running running[kMostChildren];

// ffmpeg.exe beside the recorder, else the first on the PATH; "" when there is none.
std::wstring findFfmpeg() {
    std::wstring beside = wideFromUtf8(executableFolder()) + L"\\ffmpeg.exe";
    if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
    wchar_t found[MAX_PATH];
    DWORD n = SearchPathW(nullptr, L"ffmpeg.exe", nullptr, MAX_PATH, found, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(found, n) : std::wstring();
}

HANDLE inheritable(HANDLE h) {
    HANDLE copy = nullptr;
    if (h == nullptr || h == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

}  // namespace

bool spawnFfmpeg(const std::vector<std::string>& args, FfmpegChild& child, bool withInput, std::string& error) {
    std::wstring program = findFfmpeg();
    if (program.empty()) {
        error =
            "cannot start ffmpeg: no ffmpeg.exe on the PATH or beside snorkelvisan-record.exe (one comes "
            "from https://ffmpeg.org/download.html); --frames, --wav and --trace work without it";
        return false;
    }
    SignalsHeld held;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (withInput) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
            error = "cannot make a pipe to ffmpeg: Windows error " + std::to_string(GetLastError());
            return false;
        }
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    } else {
        readEnd =
            CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    }
    std::wstring line = quotedArgument(L"ffmpeg");
    for (const std::string& a : args) line += L" " + quotedArgument(wideFromUtf8(a));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = readEnd;
    start.hStdOutput = inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
    start.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION info{};
    BOOL started =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info);
    DWORD why = GetLastError();
    for (HANDLE h : {readEnd, start.hStdOutput, start.hStdError})
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) {
        if (writeEnd) CloseHandle(writeEnd);
        child.pid = -1;
        error = "cannot start " + utf8FromWide(program) + ": Windows error " + std::to_string(why);
        return false;
    }
    CloseHandle(info.hThread);
    child.pid = pid_t(info.dwProcessId);
    for (Running& r : running)
        if (!r.process) {
            r = Running{child.pid, info.hProcess};
            break;
        }
    stageChild(child.pid);
    if (!withInput) return true;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    child.in = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (!child.in) {
        if (fd >= 0) _close(fd);
        else CloseHandle(writeEnd);
        error = "cannot write to ffmpeg";
        return false;
    }
    // A buffer smaller than a frame: stdio then writes a frame straight from the recorder's memory.
    std::setvbuf(child.in, nullptr, _IOFBF, 1 << 16);
    return true;
}

int waitFfmpeg(FfmpegChild& child, bool* fed) {
    closeFfmpegInput(child, fed);
    DWORD status = 0;
    for (Running& r : running) {
        if (!r.process || r.pid != child.pid) continue;
        WaitForSingleObject(r.process, INFINITE);
        GetExitCodeProcess(r.process, &status);
        CloseHandle(r.process);
        r = Running{};
        unstageChild(child.pid);
    }
    child.pid = -1;
    return int(status);
}

bool succeeded(int status) { return status == 0; }

std::string describe(int status) {
    char text[96];
    // Exit codes from 0xC0000000 on are Windows' own (an access violation, a closed console).
    if (unsigned(status) >= 0xC0000000u)
        std::snprintf(text, sizeof text, "ffmpeg ended with exception 0x%08X", unsigned(status));
    else std::snprintf(text, sizeof text, "ffmpeg failed with status %d (its messages are above)", status);
    return text;
}

bool diskFull(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(wideFromUtf8(dir).c_str(), &available, nullptr, nullptr)) return false;
    return available.QuadPart < (1ull << 20);
}
