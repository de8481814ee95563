// SPDX-License-Identifier: MIT
// A child run on Windows: this test program started again with a filter naming the running case
// and SNV_CHILD_RUN naming which of the case's child runs to do and the parent's folder for that
// case. The child runs the case from its start; each child run before the one it was started
// for hands back what the parent kept of it there, so the case comes to that call as it did in
// the parent. That call does the work, leaves its result in the folder and ends the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/windows/command_line_argument.h"
#include "support/child_run.h"
#include "support/isolated_run.h"
#include "support/scratch_folder.h"
#include "support/windows/started_program.h"

namespace fs = std::filesystem;

namespace {

std::string runningCase() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) throw std::logic_error("a child run needs a running test case");
    return std::string(info->test_suite_name()) + "." + info->name();
}

// The child run this process was started for, if it is a child: "INDEX FOLDER".
struct StartedFor {
    bool child = false;
    int index = -1;
    fs::path folder;
};

const StartedFor& startedFor() {
    static const StartedFor s = [] {
        StartedFor out;
        wchar_t value[MAX_PATH * 4];
        DWORD length = GetEnvironmentVariableW(L"SNV_CHILD_RUN", value, DWORD(std::size(value)));
        if (length == 0 || length >= std::size(value)) return out;
        std::wstring text(value, length);
        std::size_t space = text.find(L' ');
        if (space == std::wstring::npos) throw std::runtime_error("SNV_CHILD_RUN is not 'INDEX FOLDER'");
        out.child = true;
        out.index = std::stoi(text.substr(0, space));
        out.folder = text.substr(space + 1);
        return out;
    }();
    return s;
}

// The case whose child runs are being counted, how many it has had, and the folder that keeps
// what they gave: the parent's own, or (in a child) the parent's, which only the parent removes.
struct CaseRuns {
    std::string name;
    int calls = 0;
    fs::path folder;
    bool owned = false;
    void forget() {
        std::error_code ignored;
        if (owned) fs::remove_all(folder, ignored);
        name.clear();
        calls = 0;
        folder.clear();
        owned = false;
    }
    ~CaseRuns() { forget(); }
};
CaseRuns current;

fs::path outcomeFile(const fs::path& folder, int index) { return folder / (std::to_string(index) + ".outcome"); }
fs::path resultFile(const fs::path& folder, int index) { return folder / (std::to_string(index) + ".result"); }
fs::path stderrFile(const fs::path& folder, int index) { return folder / (std::to_string(index) + ".stderr"); }
fs::path noteFile(const fs::path& folder, int index) { return folder / (std::to_string(index) + ".note"); }

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// An outcome kept for the replays: the status, the result's length, the result, the standard error.
void keepOutcome(const fs::path& path, const ChildOutcome& o) {
    writeFile(path, std::to_string(o.status) + "\n" + std::to_string(o.result.size()) + "\n" + o.result + o.stderrText);
}

ChildOutcome keptOutcome(const fs::path& path) {
    std::string bytes = readWhole(path.string());
    std::size_t first = bytes.find('\n'), second = bytes.find('\n', first + 1);
    if (second == std::string::npos) throw std::runtime_error("no outcome kept in " + path.string());
    ChildOutcome o;
    o.status = std::atoi(bytes.substr(0, first).c_str());
    std::size_t length = std::stoul(bytes.substr(first + 1, second - first - 1));
    o.result = bytes.substr(second + 1, length);
    o.stderrText = bytes.substr(second + 1 + length);
    return o;
}

// In the child, at the call it was started for: the work with the standard error into the
// folder, its result beside it, and the end of the process (the case's rest is the parent's).
[[noreturn]] void doTheWork(const std::function<std::string(const std::string&)>& work, const fs::path& folder,
                            int index) {
    std::fflush(stdout);
    std::fflush(stderr);
    int err = _wopen(stderrFile(folder, index).wstring().c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                     _S_IREAD | _S_IWRITE);
    if (err < 0 || _dup2(err, 2) != 0) std::_Exit(122);
    std::string result = work(readWhole(noteFile(folder, index).string()));
    std::fflush(stdout);
    std::fflush(stderr);
    try {
        writeFile(resultFile(folder, index), result);
    } catch (const std::exception&) {
        std::_Exit(121);
    }
    std::_Exit(0);
}

// Starts this program for the case's child run `index` and waits for it; its exit code.
DWORD startAgain(const std::string& caseName, const fs::path& folder, int index) {
    wchar_t self[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    if (length == 0 || length == std::size(self)) throw std::runtime_error("cannot find this program's file");
    std::wstring command =
        quotedArgument(self) + L" " + quotedArgument(L"--gtest_filter=" + fs::u8path(caseName).wstring());

    // The child's own temporary files go into the case's folder, which the parent removes.
    fs::path temporary = folder / (std::to_string(index) + ".tmp");
    fs::create_directory(temporary);
    // GoogleTest's report of the child's case is not this case's: it goes into the folder.
    HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output =
        inheritableFile((folder / (std::to_string(index) + ".stdout")).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    bool started;
    DWORD failure = 0;
    {
        EnvironmentFor childRun(L"SNV_CHILD_RUN", std::to_wstring(index) + L" " + folder.wstring());
        EnvironmentFor tmp(L"TMP", temporary.wstring());
        started = startProgram(command, L"", input, output, output, process);
        if (!started) failure = GetLastError();
    }
    for (HANDLE h : {input, output})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started)
        throw std::runtime_error("cannot start this program again for " + caseName + " (error " +
                                 std::to_string(failure) + ")");
    return waitForProgram(process, INFINITE);
}

}  // namespace

ChildOutcome runInChild(const std::string& parentNote, const std::function<std::string(const std::string&)>& work) {
    std::string caseName = runningCase();
    const StartedFor& me = startedFor();
    if (current.name != caseName) {
        current.forget();
        current.name = caseName;
        current.folder = me.child ? me.folder : fs::u8path(makeScratchFolder("snv-child"));
        current.owned = !me.child;
    }
    int index = current.calls++;
    if (me.child) {
        if (index == me.index) doTheWork(work, current.folder, index);
        return keptOutcome(outcomeFile(current.folder, index));
    }

    writeFile(noteFile(current.folder, index), parentNote);
    DWORD code = startAgain(caseName, current.folder, index);
    ChildOutcome outcome;
    outcome.stderrText = readWhole(stderrFile(current.folder, index).string());
    std::error_code missing;
    bool finished = code == 0 && fs::exists(resultFile(current.folder, index), missing);
    if (finished) {
        outcome.status = 0;
        outcome.result = readWhole(resultFile(current.folder, index).string());
    } else {
        // An exception code (0xC0000005 and the like) is a crash: below -1000 as any other status.
        outcome.status = -1000 - int(code & 0x7fffffff);
        if (code == 0)
            outcome.stderrText += "the case ended in the child before its child run " + std::to_string(index) + "\n";
    }
    keepOutcome(outcomeFile(current.folder, index), outcome);
    return outcome;
}
