// SPDX-License-Identifier: MIT
// The end of writing a whole file with stdio: the close, whose failure (a full disk found only
// when the buffer is flushed) counts as the writes' own.
#pragma once
#include <cstdio>

// Closes `f` (null when its open failed) after the writes, which succeeded when `wrote`; true
// when they and the close did. `*errorNumber` is then the errno of the first failure: of the
// open or a write (errno as the caller left it), else of the close.
bool closeWrittenFile(std::FILE* f, bool wrote, int* errorNumber);
