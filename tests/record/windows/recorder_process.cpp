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
#include "support/windows/started_program.h"

RecorderResult runRecorderWith(const std::vector<std::string>& args, const std::string& workDir,
                               const std::function<void(pid_t)>& whileRunning, const std::string& path) {
    ScratchFolder out;
    std::wstring outFile = wideFromUtf8(out.path + "/stdout"), errFile = wideFromUtf8(out.path + "/stderr");
    std::wstring line = quotedArgument(wideFromUtf8(SNV_RECORDER));
    for (const std::string& a : args) line += L" " + quotedArgument(wideFromUtf8(a));
    HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE error = inheritableFile(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    bool started;
    {
        std::unique_ptr<EnvironmentFor> givenPath;
        if (!path.empty()) givenPath = std::make_unique<EnvironmentFor>(L"PATH", wideFromUtf8(path));
        started = startProgram(line, wideFromUtf8(workDir), input, output, error, process);
    }
    for (HANDLE h : {input, output, error})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) throw std::runtime_error("cannot start " SNV_RECORDER);
    if (whileRunning) whileRunning(pid_t(process.dwProcessId));
    // A recorder that hangs is ended, and the test says so, rather than holding up the run.
    RecorderResult r;
    r.status = int(waitForProgram(process, kRecorderTimeoutMs, &r.timedOut));
    r.stdoutText = readWhole(out.path + "/stdout");
    r.stderrText = readWhole(out.path + "/stderr");
    return r;
}

std::string fakeFfmpeg(const std::string&, const std::string&) {
    throw std::logic_error("a stand-in ffmpeg is a shell script: none on Windows");
}

std::map<std::string, std::string> probe(const std::string&) {
    throw std::logic_error("no ffprobe.exe on Windows to read a video with");
}
