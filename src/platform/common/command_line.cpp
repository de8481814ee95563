// SPDX-License-Identifier: MIT
// Help, version and usage-error output shared by every program.
#include "platform/common/command_line.h"

#include "platform/common/standard_streams.h"
#include "platform/common/system_folders.h"
#include "snv_version.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cli {

const char* version() { return SNV_VERSION; }

namespace {

const char* checkedProgram = "";
bool lossReported = false;

// Flushes the standard output; false, with the message on the standard error (once), when some
// of it could not be written.
bool stdoutWritten(const char* program) {
    int flushError = std::fflush(stdout) != 0 ? errno : 0;
    if (!std::ferror(stdout)) return true;
    if (!lossReported)
        std::fprintf(stderr, "%s: cannot write to the standard output: %s\n", program,
                     std::strerror(flushError != 0 ? flushError : EIO));
    lossReported = true;
    return false;
}

int finishStdout(const char* program) { return stdoutWritten(program) ? 0 : 1; }

// At exit, after main has returned or exit() was called: output that never reached its file is a
// failure, whatever status the program meant to end with.
void checkStdoutAtExit() {
    if (!stdoutWritten(checkedProgram)) _exit(1);
}

}  // namespace

void startProgram(const char* program) {
    openStandardStreams();
    checkedProgram = program;
    std::atexit(checkStdoutAtExit);
}

const char* programName(const char* argv0, const char* fallback) {
    if (!argv0 || !*argv0) return fallback;
    const char* name = programFileName(argv0);
    return *name ? name : fallback;
}

int printVersion(const char* program, ProgramLicence licence) {
    std::printf("%s %s\n", program, SNV_VERSION);
    std::printf("Copyright (C) 2026 The Snorkelvisan developers.\n");
    if (licence == ProgramLicence::mit)
        std::printf("License MIT: free to use, change and share. There is NO WARRANTY.\n");
    else
        std::printf(
            "License GPL-3.0-or-later as built, for it is linked with libimagequant; its own source\n"
            "code is under the MIT licence. There is NO WARRANTY.\n");
    std::printf("Art, music and code made for this port by the Snorkelvisan developers.\n");
    return finishStdout(program);
}

int printHelp(const char* program, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return finishStdout(program);
}

int usageError(const char* program, const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
    return status;
}

}  // namespace cli
