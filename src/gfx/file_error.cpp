// SPDX-License-Identifier: MIT
// The missing-file ending shared by the readers; each reader passes its own message text.
#include "file_error.h"

#include "display/display.h"
#include "platform/services.h"

void failOnMissingFile(const char* message, const char* file) {
    setTextMode();
    consolePrint(message, file);
    keyRead();
    endProgram(1);
}
