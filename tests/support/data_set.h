// SPDX-License-Identifier: MIT
// Whether the build has made its data set: its last step leaves ".made" in the folder. From then
// on a data file missing there is a fault to fail on, not a data set still being made.
#pragma once
#include <unistd.h>

#include <string>

inline bool dataSetMade(const char* folder) { return access((std::string(folder) + "/.made").c_str(), F_OK) == 0; }
