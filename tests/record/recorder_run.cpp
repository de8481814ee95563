// SPDX-License-Identifier: MIT
// Reading back what the recorder wrote, and the scratch folders it writes into (running it, and
// ffmpeg's side, are in recorder_process.cpp and its Windows counterpart).
#include "recorder_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

std::string dataDir() { return SNV_TEST_DATA_DIR; }

RecorderResult runRecorder(const std::vector<std::string>& args, const std::string& workDir, const std::string& path) {
    return runRecorderWith(args, workDir, nullptr, path);
}

ScratchFolder::ScratchFolder() : path(makeScratchFolder("snv-record-test")) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Reads pairs of a time and a name until one does not parse; a missing frames.txt gives an empty
// list. Names end at white space.
std::vector<FrameListEntry> readFrameList(const std::string& dir) {
    std::vector<FrameListEntry> entries;
    std::ifstream in(dir + "/frames.txt");
    FrameListEntry e;
    while (in >> e.ms >> e.name) entries.push_back(e);
    return entries;
}
