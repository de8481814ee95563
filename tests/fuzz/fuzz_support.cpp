// SPDX-License-Identifier: MIT
// The fuzz targets' working folder and their runs on the virtual machine.
#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/virtual/virtual_machine.h"

namespace {

// Keeps one temporary folder per process and runs program code on the virtual machine inside it.
// enterFuzzFolder sets the shared path and registers removeFolder, which uses it at exit.
// writeFuzzFile uses relative names, so it needs that folder to be current already.
std::string folder;

void removeFolder() {
    if (folder.empty()) return;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            // unlink needs the full path, since the current directory may differ by the time the
            // process exits.
            std::string name = e->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(folder.c_str());
}

}  // namespace

void enterFuzzFolder() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char name[] = "/tmp/snv-fuzz-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0) {
        std::perror("fuzz folder");
        std::abort();
    }
    folder = name;
    std::atexit(removeFolder);
}

void writeFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) {
        std::perror(name);
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void writeFuzzFile(const char* name, const std::vector<std::uint8_t>& bytes) {
    writeFuzzFile(name, bytes.data(), bytes.size());
}

int runFuzzEntry(int (*entry)(), std::int64_t keyAtNs) {
    VirtualConfig config;
    config.recordTrace = false;
    // A time of 0 means no key, so a key cannot be scripted at virtual time 0 itself.
    if (keyAtNs != 0) config.keys.push_back(VirtualKey{keyAtNs, ' ', 0x39});
    // Nothing a target runs lasts a minute of virtual time; a run that does is a hang.
    config.timeLimitNs = 60LL * 1000000000;
    int status = virtualRun(entry, config);
    // Status 3 is taken as the time limit, so an entry function must not return 3 for a reason of
    // its own.
    if (status == 3) {
        std::fprintf(stderr, "fuzz: the run did not end within its virtual time limit (a hang)\n");
        std::abort();
    }
    return status;
}
