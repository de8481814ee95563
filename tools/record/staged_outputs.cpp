// SPDX-License-Identifier: MIT
// The staged outputs, kept in fixed static records so that the signal handler can remove them
// with async-signal-safe calls only (kill, waitpid, unlink, getdents64, rmdir, write, _exit).
#include "staged_outputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/output_file.h"

namespace {

constexpr int kMaxStaged = 8;
constexpr int kMaxChildren = 4;
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct Staged {
    char temp[PATH_MAX];
    char final[PATH_MAX];  // the target the name's links lead to
    char name[PATH_MAX];   // as given
    StagedKind kind;
    bool live;
};

Staged staged[kMaxStaged];
pid_t children[kMaxChildren];
char interruptMessage[256];
char keptMessage[256];  // the message once every output has its name

// Removes a staged folder's entries (files only: nothing here makes folders inside it), then it.
void removeFolder(const char* path) {
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                struct Entry {
                    ino64_t ino;
                    off64_t off;
                    unsigned short reclen;
                    unsigned char type;
                    char name[1];
                };
                const Entry* e = reinterpret_cast<const Entry*>(buffer + at);
                bool dots = e->name[0] == '.' && (e->name[1] == 0 || (e->name[1] == '.' && e->name[2] == 0));
                if (!dots) ::unlinkat(fd, e->name, 0);
                at += e->reclen;
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

void stopChildren() {
    for (pid_t& pid : children) {
        if (pid <= 0) continue;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
    }
}

void removeStaged(Staged& s) {
    if (!s.live) return;
    if (s.kind == StagedKind::folder) removeFolder(s.temp);
    else ::unlink(s.temp);
    s.live = false;
}

void onSignal(int signal) {
    int saved = errno;
    stopChildren();
    for (Staged& s : staged) removeStaged(s);
    ssize_t ignored = ::write(2, interruptMessage, std::strlen(interruptMessage));
    (void)ignored;
    errno = saved;
    ::_exit(128 + signal);
}

bool fits(const std::string& path) { return path.size() + 32 < PATH_MAX; }

}  // namespace

void stagedSignals(sigset_t* set) {
    sigemptyset(set);
    for (int s : kSignals) sigaddset(set, s);
}

SignalsHeld::SignalsHeld() {
    sigset_t set;
    stagedSignals(&set);
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

// An inner hold gives back the outer one's mask, so only the outermost lets the signals through.
SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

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
            if (std::rename(s.temp, s.final) != 0) {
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

void discardStagedOnSignals(const char* program) {
    const char* clear = ::isatty(2) == 1 ? "\r\033[K" : "";
    std::snprintf(interruptMessage, sizeof interruptMessage, "%s%s: interrupted; nothing was kept\n", clear, program);
    std::snprintf(keptMessage, sizeof keptMessage,
                  "%s%s: interrupted after the recording was complete; every output was kept\n", clear, program);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigset_t all;
    stagedSignals(&all);
    action.sa_mask = all;  // one handler at a time
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
}
