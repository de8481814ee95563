// SPDX-License-Identifier: MIT
// The data set's folder: the current one, the installed one, or a message saying how to give one.
#include "data_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/common/system_folders.h"
#include "snv_install_paths.h"

namespace {

// Files of every data set, whatever the art in it: a folder holding none of them was not meant as
// one (the user's home, the source tree), and saying so beats the DOS message about the first one.
const char* const kDataSetFiles[] = {
    "indi1.spr",   "indi2.spr",    "d_indi1.spr", "cp1.spr",     "cp2.spr",  "cp3.spr",      "d_indi2.spr",
    "d_indi3.spr", "d_indi4.spr",  "a.sci",       "EN.sci",      "tva.sci",  "tre.sci",      "indianer.sci",
    "fyra.sci",    "fem.sci",      "6.sci",       "sju.sci",     "atta.sci", "nio.sci",      "tio.sci",
    "sma.sci",     "indiabak.sci", "nalle.sci",   "inrbild.sci", "font.sci", "vup-indi.gdm", "GUS.MSE",
    "SB1X.MSE",    "SB2X.MSE",     "SBPRO.MSE",   "SB16.MSE",    "PAS.MSE",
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
    std::string folder = userSettingsFolder();
    return folder.empty() ? "" : folder + "/MSE.CFG";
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
