// SPDX-License-Identifier: MIT
// Programs a test starts on Windows: files for their standard handles, the environment they get,
// and the start itself.
#pragma once
#include <windows.h>

#include <string>

// `path` opened so that a started program inherits it.
HANDLE inheritableFile(const std::wstring& path, DWORD access, DWORD disposition);

// Sets the environment variable `name` for one scope (a program started then inherits it), then
// puts back what was there.
class EnvironmentFor {
public:
    EnvironmentFor(const wchar_t* name, const std::wstring& value);
    ~EnvironmentFor();
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    const wchar_t* name_;
    bool had_;
    std::wstring before_;
};

// Starts `commandLine` in `folder` (empty: this one) with the standard handles given. False with
// GetLastError's reason.
bool startProgram(std::wstring commandLine, const std::wstring& folder, HANDLE input, HANDLE output, HANDLE error,
                  PROCESS_INFORMATION& process);

// Waits for the started program's end, at most `limitMs` (INFINITE: as long as it takes), ending it
// with 137 past that (`timedOut` then true), and lets go of its handles. Its exit code.
DWORD waitForProgram(PROCESS_INFORMATION& process, DWORD limitMs, bool* timedOut = nullptr);
