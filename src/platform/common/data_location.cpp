// SPDX-License-Identifier: MIT
// The data set's folder: the current one, the installed one, or a message saying how to give one.
#include "data_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "snv_install_paths.h"

namespace {

// Files of every data set, whatever the art in it: a folder holding none of them was not meant as
// one (the user's home, the source tree), and saying so beats the DOS message about the first one.
const char* const kDataSetFiles[] = {
    "indi1.spr", "indi2.spr", "d_indi1.spr", "cp1.spr", "cp2.spr", "cp3.spr", "d_indi2.spr", "d_indi3.spr",
    "d_indi4.spr", "a.sci", "EN.sci", "tva.sci", "tre.sci", "indianer.sci", "fyra.sci", "fem.sci", "6.sci",
    "sju.sci", "atta.sci", "nio.sci", "tio.sci", "sma.sci", "indiabak.sci", "nalle.sci", "inrbild.sci",
    "font.sci", "vup-indi.gdm", "GUS.MSE", "SB1X.MSE", "SB2X.MSE", "SBPRO.MSE", "SB16.MSE", "PAS.MSE",
};

// The installed library serves other people's programs, which bring files of their own: there any
// folder is the data folder, and a missing file is reported the DOS way when it is opened.
#ifdef SNV_ANY_DATA_FOLDER
constexpr bool kAnyFolder = true;
#else
constexpr bool kAnyFolder = false;
#endif

// The user's MSE.CFG, once useDataSet has chosen the installed data set.
std::string userConfig;

bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string currentFolder() {
    std::string buffer(4096, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) return ".";
    return buffer.c_str();
}

std::string executableFolder() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "";
    buffer.resize(std::size_t(n));
    std::size_t slash = buffer.rfind('/');
    return slash == std::string::npos ? "" : buffer.substr(0, slash);
}

}  // namespace

bool folderHoldsDataSet(const std::string& folder) {
    for (const char* name : kDataSetFiles)
        if (isFile(folder + "/" + name)) return true;
    return false;
}

std::string installedDataFolder() {
    std::string exe = executableFolder();
    if (exe.empty()) return "";
    std::string folder = exe + "/" + SNV_DATA_FROM_PROGRAMS;
    return folderHoldsDataSet(folder) ? folder : "";
}

std::string userSoundConfigPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules: a relative value is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/snorkelvisan/MSE.CFG";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/snorkelvisan/MSE.CFG";
    return "";
}

bool useDataSet(const char* program, bool folderGiven) {
    userConfig.clear();
    std::string here = currentFolder();
    if (kAnyFolder || folderHoldsDataSet(here)) return true;
    if (!folderGiven) {
        std::string installed = installedDataFolder();
        if (!installed.empty() && ::chdir(installed.c_str()) == 0) {
            userConfig = userSoundConfigPath();
            return true;
        }
    }
    std::fprintf(stderr,
                 "%s: no data set in %s (its pictures, sprites and music); give its folder with --data DIR "
                 "or change into it\n",
                 program, here.c_str());
    return false;
}

std::string dataFileToOpen(const char* name) {
    if (!userConfig.empty() && std::strcmp(name, "MSE.CFG") == 0 && isFile(userConfig)) return userConfig;
    return name;
}
