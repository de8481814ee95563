// SPDX-License-Identifier: MIT
// Scratch folders made by name: create_directory fails on a name that exists, so two tests (or
// two processes) never share one. They are removed when the program ends normally (a forked
// child ends with _exit and leaves its parent's).
#include "scratch_folder.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct MadeFolders {
    std::vector<fs::path> paths;
    ~MadeFolders() {
        std::error_code ignored;
        for (const fs::path& p : paths) fs::remove_all(p, ignored);
    }
};
MadeFolders made;

}  // namespace

std::string makeScratchFolder(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path dir = base / (prefix + "-" + std::to_string(random() % 1000000000000ULL));
        std::error_code ec;
        if (fs::create_directory(dir, ec)) {
            made.paths.push_back(dir);
            return dir.string();
        }
    }
    throw std::runtime_error("cannot make a scratch folder in " + base.string());
}
