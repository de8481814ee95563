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

namespace {

constexpr int kMaxStaged = 8;
constexpr int kMaxChildren = 4;
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct Staged {
    char temp[PATH_MAX];
    char final[PATH_MAX];
    StagedKind kind;
    bool live;
};

Staged staged[kMaxStaged];
pid_t children[kMaxChildren];
char interruptMessage[256];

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

bool fits(const std::string& path) { return path.size() + 16 < PATH_MAX; }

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
    if (!fits(finalPath)) {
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
    std::string name = finalPath;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    std::string pattern = name + ".part-XXXXXX";
    std::strcpy(slot->temp, pattern.c_str());
    // mkstemp and mkdtemp make them for their owner only; the outputs get the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (kind == StagedKind::folder) {
        if (!::mkdtemp(slot->temp)) {
            error = "cannot make the folder " + finalPath + ": " + std::strerror(errno);
            return "";
        }
        ::chmod(slot->temp, 0777 & ~mask);
    } else {
        int fd = ::mkostemp(slot->temp, O_CLOEXEC);
        if (fd < 0) {
            error = "cannot write " + finalPath + ": " + std::strerror(errno);
            return "";
        }
        ::close(fd);
        ::chmod(slot->temp, 0666 & ~mask);
    }
    std::strcpy(slot->final, name.c_str());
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
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return true;
    if (!S_ISDIR(st.st_mode)) {
        error = "cannot make the frames folder " + dir + ": a file of that name is in the way";
        return false;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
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
    bool ok = true;
    // Folders first: only they can be refused (another program filled the folder meanwhile).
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
                            ? std::string("the frames folder ") + s.final +
                                  " was filled by another program during the recording; nothing was kept"
                            : std::string("cannot give ") + s.final + " its name: " + std::strerror(e);
                removeStaged(s);
                continue;
            }
            s.live = false;
        }
    }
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
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigset_t all;
    stagedSignals(&all);
    action.sa_mask = all;  // one handler at a time
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
}
