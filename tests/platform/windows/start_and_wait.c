// SPDX-License-Identifier: MIT
// snv_start_and_wait: starts the program its command line names with the rest of that line, on
// the same standard input, output and error, waits for it and ends with its exit status, as a
// console's `start /wait` does for a window program (but keeping the error stream its own). It
// lets Ctrl-C go to the program: under wine a window program started straight from Linux is
// never given the console's Ctrl-C, one started by a Windows program is.
//   usage: snv_start_and_wait PROGRAM.exe [ARGUMENT]...
#include <windows.h>
#include <wchar.h>

// The console's Ctrl-C is the program's to act on: this one only waits. (A handler, not the
// ignore flag, which the program would inherit.)
static BOOL WINAPI waitOn(DWORD event) {
    (void)event;
    return TRUE;
}

static HANDLE inheritable(DWORD which) {
    HANDLE h = GetStdHandle(which), copy = NULL;
    if (h && h != INVALID_HANDLE_VALUE)
        DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return copy;
}

int main(void) {
    // The rest of this program's own command line, quoted as it came.
    wchar_t* line = GetCommandLineW();
    int quoted = 0;
    while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
        if (*line == L'"') quoted = !quoted;
        ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    if (!*line) return 64;
    SetConsoleCtrlHandler(waitOn, TRUE);
    // The program's window may come to the front when the window manager gives it the focus.
    AllowSetForegroundWindow(ASFW_ANY);
    STARTUPINFOW start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritable(STD_INPUT_HANDLE);
    start.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    start.hStdError = inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info;
    if (!CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &start, &info)) return 69;
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(info.hProcess, &status);
    return (int)status;
}
