// SPDX-License-Identifier: MIT
// The program's and the user's folders on Linux: /proc/self/exe and the XDG rules.
#include "platform/common/system_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* programFileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string executableFolder() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "";
    buffer.resize(std::size_t(n));
    std::size_t slash = buffer.rfind('/');
    return slash == std::string::npos ? "" : buffer.substr(0, slash);
}

std::string userSettingsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules: a relative value is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/snorkelvisan";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/snorkelvisan";
    return "";
}

bool makeUserFolder(const std::string& path) {
    // Private to the user, as the XDG rules ask of folders they make.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}
