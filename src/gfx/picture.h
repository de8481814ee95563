// SPDX-License-Identifier: MIT
// Picture files (.sci, 64778 bytes): a 10-byte header that is never looked at, a 768-byte
// palette of DAC values and 64000 pixel bytes, 320x200 row-major.
#pragma once

#include "display/display.h"

// Reads `file` (a bare name in the current directory) into `buffer` and `palette`. Nothing is
// validated: a short file fills only the start of what it reaches, the rest keeps its bytes.
// A file that cannot be opened ends the program: text mode, a message naming it, one key,
// exit status 1 (a window closed or Ctrl-C during that key's wait ends it there, as keyRead
// does); then neither buffer nor palette is touched. Nothing else fails or ends the program.
void loadPicture(const char* file, FrameBuffer* buffer, Palette* palette);
