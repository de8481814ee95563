// SPDX-License-Identifier: MIT
// Fresh folders and files under the system's temporary folder, on Linux and Windows alike.
#pragma once
#include <string>

// A new empty folder named `prefix` and a random tail, under the temporary folder, removed with
// its contents when the program ends; throws when none can be made.
std::string makeScratchFolder(const std::string& prefix);
