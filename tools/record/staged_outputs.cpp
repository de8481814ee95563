// SPDX-License-Identifier: MIT
// The staged outputs: their records (in fixed static memory, for the interrupt's sake) and the
// staging and committing on them. The system's calls are in staging_system.cpp.
#include "staged_outputs.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/common/output_file.h"
#include "staged_records.h"

Staged staged[kMaxStaged];
pid_t children[kMaxChildren];
char interruptMessage[256];
char keptMessage[256];

namespace {

bool fits(const std::string& path) { return path.size() + 32 < PATH_MAX; }

}  // namespace

std::string stageOutput(const std::string& finalPath, StagedKind kind, std::string& error) {
    OutputPlace place;
    OutputKind as = kind == StagedKind::folder ? OutputKind::folder : OutputKind::file;
    if (!outputPlace(finalPath, as, place, error)) return "";
    if (kind == StagedKind::scratch) {
        // Scratch files go beside the output, on its disk; beside a device they go to the
        // temporary folder instead.
        if (place.direct) {
            const char* tmp = std::getenv("TMPDIR");
            place.target = std::string(tmp && *tmp ? tmp : "/tmp") + "/snorkelvisan-record";
        }
        place.exists = false;
    } else if (place.direct) {
        return place.target;  // written straight into: nothing to stage
    }
    if (!fits(place.target) || !fits(finalPath)) {
        error = "cannot write " + finalPath + ": the name is too long";
        return "";
    }
    SignalsHeld held;
    Staged* slot = nullptr;
    for (Staged& s : staged)
        if (!s.live) {
            slot = &s;
            break;
        }
    if (!slot) {
        error = "too many outputs";
        return "";
    }
    std::string temp;
    int fd = outputCreateTemporary(place, as, temp, error);
    if (fd < 0) return "";
    if (as == OutputKind::file) ::close(fd);
    std::strcpy(slot->temp, temp.c_str());
    std::strcpy(slot->final, place.target.c_str());
    std::strcpy(slot->name, finalPath.c_str());
    slot->kind = kind;
    slot->live = true;
    return slot->temp;
}

void stageChild(pid_t pid) {
    SignalsHeld held;
    for (pid_t& p : children)
        if (p <= 0) {
            p = pid;
            return;
        }
}

// Forgets a child already waited for, since its number may be given to another process, which
// stopChildren would then kill.
void unstageChild(pid_t pid) {
    SignalsHeld held;
    for (pid_t& p : children)
        if (p == pid) p = 0;
}

bool folderFreeForOutput(const std::string& dir, std::string& error) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        if (errno == ENOENT) return true;
        error = "cannot use the frames folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    bool empty = true;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
    }
    ::closedir(d);
    if (!empty) error = "the frames folder " + dir + " is not empty; give a new or an empty folder";
    return empty;
}

bool commitStaged(std::string& error) {
    SignalsHeld held;
    // Every output is checked first, so that none takes its name unless all of them can.
    bool ok = true;
    for (Staged& s : staged) {
        if (!ok || !s.live || s.kind == StagedKind::scratch) continue;
        OutputPlace place;
        place.name = s.name;
        place.target = s.final;
        bool folder = s.kind == StagedKind::folder;
        ok = outputStillFree(place, folder ? OutputKind::folder : OutputKind::file, error);
        if (ok && folder && !folderFreeForOutput(s.final, error)) {
            ok = false;
            error = std::string("the frames folder ") + s.name +
                    " was filled by another program during the recording; nothing was kept";
        }
    }
    std::string kept;
    // Folders first: another program may still fill one between the check and the rename.
    for (StagedKind kind : {StagedKind::folder, StagedKind::file, StagedKind::scratch}) {
        for (Staged& s : staged) {
            if (!s.live || s.kind != kind) continue;
            if (kind == StagedKind::scratch || !ok) {
                removeStaged(s);
                continue;
            }
            if (!renameStaged(s)) {
                int e = errno;
                ok = false;
                error = kind == StagedKind::folder && (e == ENOTEMPTY || e == EEXIST)
                            ? std::string("the frames folder ") + s.name +
                                  " was filled by another program during the recording"
                            : std::string("cannot give ") + s.name + " its name: " + std::strerror(e);
                error += kept.empty() ? "; nothing was kept" : "; kept only " + kept;
                removeStaged(s);
                continue;
            }
            kept += (kept.empty() ? "" : ", ") + std::string(s.name);
            s.live = false;
        }
    }
    // A signal from now on finds every output whole and in its place.
    if (ok) std::memcpy(interruptMessage, keptMessage, sizeof interruptMessage);
    return ok;
}

void discardStaged() {
    SignalsHeld held;
    stopChildren();
    for (Staged& s : staged) removeStaged(s);
}
