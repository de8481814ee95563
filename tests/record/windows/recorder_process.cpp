// SPDX-License-Identifier: MIT
// The recorder as a child process on Windows (CreateProcess, its output into files, the PATH it
// is given). There is no shell for a stand-in ffmpeg and no ffprobe.exe: the tests that need
// them are left out of this build (tests/record/CMakeLists.txt).
#include <windows.h>

#include <memory>
#include <stdexcept>

#include "platform/windows/command_line_argument.h"
#include "platform/windows/wide_text.h"
#include "recorder_run.h"
#include "support/isolated_run.h"

namespace {

HANDLE inheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Sets the environment variable `name` for one scope (the child inherits it), then restores it.
struct EnvironmentFor {
    const wchar_t* name;
    bool had = false;
    std::wstring before;
    EnvironmentFor(const wchar_t* n, const std::wstring& value) : name(n) {
        before = wideEnvironment(n);
        had = !before.empty();
        SetEnvironmentVariableW(n, value.c_str());
    }
    ~EnvironmentFor() { SetEnvironmentVariableW(name, had ? before.c_str() : nullptr); }
};

RecorderResult run(const std::vector<std::string>& args, const std::string& workDir, const std::string& path,
                   const std::function<void(pid_t)>& whileRunning) {
    ScratchFolder out;
    std::wstring outFile = wideFromUtf8(out.path + "/stdout"), errFile = wideFromUtf8(out.path + "/stderr");
    std::wstring line = quotedArgument(wideFromUtf8(SNV_RECORDER));
    for (const std::string& a : args) line += L" " + quotedArgument(wideFromUtf8(a));
    HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE error = inheritableFile(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    BOOL started;
    {
        std::unique_ptr<EnvironmentFor> givenPath;
        if (!path.empty()) givenPath = std::make_unique<EnvironmentFor>(L"PATH", wideFromUtf8(path));
        std::wstring folder = wideFromUtf8(workDir);
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                                 &process);
    }
    for (HANDLE h : {input, output, error})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) throw std::runtime_error("cannot start " SNV_RECORDER);
    if (whileRunning) whileRunning(pid_t(process.dwProcessId));
    // A recorder that hangs is ended, and the test says so, rather than holding up the run.
    RecorderResult r;
    if (WaitForSingleObject(process.hProcess, kRecorderTimeoutMs) == WAIT_TIMEOUT) {
        r.timedOut = true;
        TerminateProcess(process.hProcess, 137);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    r.status = int(code);
    r.stdoutText = readWhole(out.path + "/stdout");
    r.stderrText = readWhole(out.path + "/stderr");
    return r;
}

}  // namespace

RecorderResult runRecorder(const std::vector<std::string>& args, const std::string& workDir, const std::string& path) {
    return run(args, workDir, path, nullptr);
}

RecorderResult runRecorderWith(const std::vector<std::string>& args, const std::string& workDir,
                               const std::function<void(pid_t)>& whileRunning, const std::string& path) {
    return run(args, workDir, path, whileRunning);
}

std::string fakeFfmpeg(const std::string&, const std::string&) {
    throw std::logic_error("a stand-in ffmpeg is a shell script: none on Windows");
}

std::map<std::string, std::string> probe(const std::string&) {
    throw std::logic_error("no ffprobe.exe on Windows to read a video with");
}
