// SPDX-License-Identifier: MIT
// A FIFO without a writer in a data file's place, where the system can put one in a folder: on
// Linux; not on Windows, whose named pipes live apart from the files.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "hardening_data.h"
#include "support/isolated_run.h"

// Whether `runWithFifoAt` can be called here.
bool fifosInFolders();

// Makes a FIFO at `path` and runs `run`; a run that waits in open() for a writer fails its case
// instead of hanging it.
RunResult runWithFifoAt(const std::string& path, const std::function<RunResult()>& run);

// The cases of `all` that this system can make: on Windows those without a FIFO.
template <class Case>
std::vector<Case> casesMadeHere(std::vector<Case> all) {
    if (!fifosInFolders()) std::erase_if(all, [](const Case& c) { return c.damage == Damage::fifo; });
    return all;
}
