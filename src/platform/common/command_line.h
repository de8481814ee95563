// SPDX-License-Identifier: MIT
// The command-line conventions every Snorkelvisan program follows: --help and --version on the
// standard output, a usage error as one line plus a pointer to --help on the standard error.
#pragma once

#include <string>

namespace cli {

// The start of every tool's main, before anything else: opens /dev/null on any of the standard
// descriptors 0, 1 and 2 that is closed (openStandardStreams), and has the program end with status
// 1 and "PROGRAM: cannot write to the standard output: REASON" on the standard error when a write
// to the standard output failed (a full disk, a closed pipe), checked by flushing it at exit.
void startProgram(const char* program);

// The version of the whole project, from project() in the top CMakeLists.txt.
const char* version();

// The name a program calls itself in its messages: the last part of argv[0] ("snorkelvisan-showcase"
// for /usr/bin/snorkelvisan-showcase), or FALLBACK when argv[0] is missing or empty.
const char* programName(const char* argv0, const char* fallback);

// The licence a program is distributed under: the project's, or, for a program linked with a
// GPL library (libimagequant), the GPL as built.
enum class ProgramLicence { mit, gplAsBuilt };

// Writes "PROGRAM VERSION", the copyright, the program's licence and who made it to the standard
// output, then flushes. Returns 0, or 1 with a message on the standard error when the output
// could not be written (a closed pipe, a full disk): a help or version text that was lost is a
// failure.
int printVersion(const char* program, ProgramLicence licence = ProgramLicence::mit);

// Writes TEXT to the standard output and flushes. Returns 0, or 1 as printVersion does.
int printHelp(const char* program, const std::string& text);

// Writes "PROGRAM: MESSAGE" and "Try 'PROGRAM --help' for more information." to the standard
// error and returns STATUS, for the caller to exit with.
int usageError(const char* program, const std::string& message, int status = 2);

}  // namespace cli
