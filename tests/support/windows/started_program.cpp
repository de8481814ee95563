// SPDX-License-Identifier: MIT
// Starting a program from a test on Windows.
#include "support/windows/started_program.h"

#include <cstdio>

#include "platform/windows/wide_text.h"

// Gives a test the pieces to start a Windows program and wait for it: inheritable handles, a
// temporary environment and the start itself. A handle that failed to open comes back as
// INVALID_HANDLE_VALUE, which startProgram refuses. After a successful start, waitForProgram must
// be called once, as it closes the process and thread handles.
HANDLE inheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

EnvironmentFor::EnvironmentFor(const wchar_t* name, const std::wstring& value)
    : name_(name), before_(wideEnvironment(name)) {
    // An empty earlier value counts as unset, so the destructor then removes the variable.
    had_ = !before_.empty();
    SetEnvironmentVariableW(name, value.c_str());
}

EnvironmentFor::~EnvironmentFor() { SetEnvironmentVariableW(name_, had_ ? before_.c_str() : nullptr); }

bool startProgram(std::wstring commandLine, const std::wstring& folder, HANDLE input, HANDLE output, HANDLE error,
                  PROCESS_INFORMATION& process) {
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    // What this program has buffered is its own, not the started program's.
    std::fflush(stdout);
    std::fflush(stderr);
    // CreateProcessW may write into the command line, hence the by-value string; TRUE lets the
    // child inherit the handles.
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &process) != 0;
}

DWORD waitForProgram(PROCESS_INFORMATION& process, DWORD limitMs, bool* timedOut) {
    bool late = WaitForSingleObject(process.hProcess, limitMs) == WAIT_TIMEOUT;
    if (late) {
        TerminateProcess(process.hProcess, 137);
        // Termination is asynchronous, so a second wait is needed before the exit code is final.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    if (timedOut) *timedOut = late;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}
