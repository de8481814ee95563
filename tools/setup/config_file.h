// Reading and writing "MSE.CFG" in the current directory.
#pragma once
#include <string>

#include "mse_config.h"

// The configuration there now, if the file holds all 10 bytes and a device 0..6.
bool readConfig(MseConfig& config);

// Replaces the file as a whole: writes a temporary file beside it and renames it over the old
// one, so a failure leaves the old file (or none), never half a file. Sets `error` on failure.
bool writeConfig(const MseConfig& config, std::string& error);

constexpr const char* kConfigFile = "MSE.CFG";
