// SPDX-License-Identifier: MIT
// The staged outputs' system calls on Linux, async-signal-safe where the signal handler uses them
// (kill, waitpid, unlink, getdents64, rmdir, write, _exit).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "staged_records.h"
#include "staged_signals.h"

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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

}  // namespace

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

bool renameStaged(const Staged& s) { return std::rename(s.temp, s.final) == 0; }

namespace {

void onSignal(int signal) {
    int saved = errno;
    stopChildren();
    for (Staged& s : staged) removeStaged(s);
    ssize_t ignored = ::write(2, interruptMessage, std::strlen(interruptMessage));
    (void)ignored;
    errno = saved;
    ::_exit(128 + signal);
}

}  // namespace

void stopIfInterrupted() {}

void stagedSignals(sigset_t* set) {
    sigemptyset(set);
    for (int s : kSignals) sigaddset(set, s);
}

namespace {

// The holds in force, and the mask from before the outermost.
int holds = 0;
sigset_t maskBeforeHolds;

}  // namespace

SignalsHeld::SignalsHeld() {
    if (holds++ > 0) return;
    sigset_t set;
    stagedSignals(&set);
    ::sigprocmask(SIG_BLOCK, &set, &maskBeforeHolds);
}

SignalsHeld::~SignalsHeld() {
    if (--holds == 0) ::sigprocmask(SIG_SETMASK, &maskBeforeHolds, nullptr);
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
    // A pipe to an encoder that closed is a failed write, told of as such, not the program's end.
    std::signal(SIGPIPE, SIG_IGN);
}
