// SPDX-License-Identifier: MIT
// "MSE.CFG" on disk, written through a temporary file and a rename.
#include "config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/data_file_open.h"

namespace {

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
    MseConfig read{std::uint16_t(b[0] | b[1] << 8), std::uint16_t(b[2] | b[3] << 8), std::uint16_t(b[4] | b[5] << 8),
                   std::uint16_t(b[6] | b[7] << 8)};
    if (read.device > 6) return false;
    config = read;
    return true;
}

bool writeConfig(const MseConfig& config, std::string& error) {
    std::string temporaryName = chosenFile + ".XXXXXX";
    char* temporary = temporaryName.data();
    int fd = mkstemp(temporary);
    if (fd < 0) {
        std::size_t slash = chosenFile.rfind('/');
        std::string folder = slash == std::string::npos ? "this directory" : chosenFile.substr(0, slash);
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the configuration is an ordinary file.
    mode_t mask = umask(0);
    umask(mask);
    auto bytes = mseConfigBytes(config);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ok;
    int saved = errno;
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary, chosenFile.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temporary);
        error = "cannot write " + chosenFile + ": " + std::strerror(saved ? saved : errno);
        return false;
    }
    return true;
}
