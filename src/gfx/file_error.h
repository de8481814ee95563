// SPDX-License-Identifier: MIT
// The way the picture and sprite readers end the program when a data file is missing.
#pragma once

// Text mode, `message` (CP437, with one "%s") printed with `file`, one key press read without
// echo, exit status 1.
[[noreturn]] void failOnMissingFile(const char* message, const char* file);
