// SPDX-License-Identifier: MIT
// "MSE.CFG" on disk, written as every output is (a link followed, its mode kept).
#include "config_file.h"

#include <cstdio>

#include "platform/common/data_file_open.h"
#include "platform/common/output_file.h"

namespace {

// Loads and saves a small binary configuration at one chosen path, which readConfig and
// writeConfig share. useConfigFile changes that path for later calls only; nothing is moved or
// reread.
std::string chosenFile = kConfigFile;

}  // namespace

void useConfigFile(const std::string& path) { chosenFile = path; }

const std::string& configFile() { return chosenFile; }

bool readConfig(MseConfig& config) {
    std::FILE* f = openDataStream(chosenFile.c_str());  // a FIFO in its place is no configuration
    if (!f) return false;
    std::uint8_t b[10];
    bool whole = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    if (!whole) return false;
    // Four 16-bit words, low byte first: bytes 0x20 0x02 give 0x0220. The last two of the ten
    // bytes must be present but are not looked at.
    MseConfig read{std::uint16_t(b[0] | b[1] << 8), std::uint16_t(b[2] | b[3] << 8), std::uint16_t(b[4] | b[5] << 8),
                   std::uint16_t(b[6] | b[7] << 8)};
    if (read.device > 6) return false;
    // Assigned only after every check, so a failed read leaves the caller's values alone.
    config = read;
    return true;
}

bool writeConfig(const MseConfig& config, std::string& error) {
    auto bytes = mseConfigBytes(config);
    return writeOutputFile(chosenFile, bytes.data(), bytes.size(), error);
}
