// SPDX-License-Identifier: MIT
// Start-up of every program: the standard input, output and error are always open.
#pragma once

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file, window
// connection or pipe the program opens later is given one of those numbers (text meant for the
// console would go into it). Call it first in main, before anything opens a file.
void openStandardStreams();
