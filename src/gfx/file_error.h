// SPDX-License-Identifier: MIT
// The way the picture and sprite readers end the program when a data file is missing.
#pragma once

// Text mode, `message` (CP437, with one "%s") printed with `file`, one key press read without
// echo, exit status 1. Ends the program through endProgram (platform/services.h), or earlier in
// the key's wait as keyRead does (a window closed, Ctrl-C, a virtual run's time limit).
[[noreturn]] void failOnMissingFile(const char* message, const char* file);
