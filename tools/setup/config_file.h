// SPDX-License-Identifier: MIT
// Reading and writing "MSE.CFG": the one of the current directory unless another is chosen.
#pragma once
#include <string>

#include "mse_config.h"

// The configuration there now, if the file holds all 10 bytes and a device 0..6.
bool readConfig(MseConfig& config);

// Replaces the file as a whole: writes a temporary file beside it and renames it over the old
// one, so a failure leaves the old file (or none), never half a file. Sets `error` on failure.
bool writeConfig(const MseConfig& config, std::string& error);

constexpr const char* kConfigFile = "MSE.CFG";

// The file that readConfig and writeConfig use from now on (kConfigFile until this is called).
void useConfigFile(const std::string& path);
const std::string& configFile();
