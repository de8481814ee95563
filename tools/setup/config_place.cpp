// SPDX-License-Identifier: MIT
// The set-up program's choice between the data folder's MSE.CFG and the user's own.
#include "config_place.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config_file.h"
#include "platform/common/data_location.h"
#include "platform/common/system_folders.h"

namespace {

// Makes every missing folder on the way to `folder` (as mkdir -p), private to the user.
bool makeFolders(const std::string& folder, std::string& error) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!makeUserFolder(part)) {
            error = "cannot make the folder " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string chooseConfigFile(std::string& error) {
    std::string here(4096, '\0');
    if (!::getcwd(here.data(), here.size())) here = ".";
    if (folderHoldsDataSet(here.c_str()) || installedDataFolder().empty()) return kConfigFile;
    std::string user = userSoundConfigPath();
    if (user.empty()) {
        error = "no home folder is known (HOME is not set), so there is no place for your MSE.CFG";
        return "";
    }
    if (!makeFolders(user.substr(0, user.rfind('/')), error)) return "";
    return user;
}
