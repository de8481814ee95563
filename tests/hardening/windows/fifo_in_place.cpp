// SPDX-License-Identifier: MIT
// Windows has no FIFO that a file's name can open: casesMadeHere leaves those cases out.
#include <stdexcept>

#include "hardening/fifo_in_place.h"

bool fifosInFolders() { return false; }

RunResult runWithFifoAt(const std::string& path, const std::function<RunResult()>&) {
    throw std::logic_error("no FIFO can stand in a folder on Windows (" + path + ")");
}
