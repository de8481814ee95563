// SPDX-License-Identifier: MIT
// Which "MSE.CFG" the set-up program writes: the one the demo started in the same folder reads.
#pragma once
#include <string>

// "MSE.CFG" of the current folder when it holds a data set, or when no data set is installed
// beside the program (run from its build tree); else, for the installed program, the user's own
// file (see userSoundConfigPath), whose folder is made when missing, so that nothing is written
// below the installation prefix. Returns "" with `error` set when that folder cannot be made or
// the user's home is unknown.
std::string chooseConfigFile(std::string& error);
