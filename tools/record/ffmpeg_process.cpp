// SPDX-License-Identifier: MIT
// The ffmpeg processes on Linux: posix_spawn with the staged signals at their defaults, waitpid.
#include "ffmpeg_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "staged_outputs.h"
#include "staged_signals.h"

extern char** environ;

// Starts ffmpeg with `args`, its standard input a new pipe when `in` is given. The staged
// signals are held until the child is recorded, and the child gets them at their defaults.
bool spawnFfmpeg(const std::vector<std::string>& args, FfmpegChild& child, bool withInput, std::string& error) {
    SignalsHeld held;
    int fds[2] = {-1, -1};
    if (withInput && ::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput) posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, ours;
    sigemptyset(&none);
    stagedSignals(&ours);
    sigaddset(&ours, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ours);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("ffmpeg"));
    for (std::string& s : copy) argv.push_back(s.data());
    argv.push_back(nullptr);
    int spawned = posix_spawnp(&child.pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (withInput) ::close(fds[0]);
    if (spawned != 0) {
        if (withInput) ::close(fds[1]);
        child.pid = -1;
        error = std::string("cannot start ffmpeg (install the Debian package ffmpeg): ") + std::strerror(spawned);
        return false;
    }
    stageChild(child.pid);
    if (!withInput) return true;
    child.in = ::fdopen(fds[1], "wb");
    if (!child.in) {
        ::close(fds[1]);
        error = "cannot write to ffmpeg";
        return false;
    }
    // A buffer smaller than a frame: stdio then writes a frame straight from the recorder's
    // memory instead of copying it into the buffer first, and gathers only the small headers.
    // A larger pipe lets the recorder and the encoder take fewer turns.
    std::setvbuf(child.in, nullptr, _IOFBF, 1 << 16);
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    return true;
}

// Closes the child's input (when open) and waits for it. Returns its wait status.
int waitFfmpeg(FfmpegChild& child, bool* fed) {
    closeFfmpegInput(child, fed);
    int status = 0;
    if (child.pid > 0) {
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        unstageChild(child.pid);
    }
    child.pid = -1;
    return status;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) return "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
    return "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status)) + " (its messages are above)";
}

bool succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// ffmpeg says only that a write failed; when the output's disk has no room left, that was why.
bool diskFull(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct statvfs fs;
    if (::statvfs(dir.c_str(), &fs) != 0) return false;
    return std::uint64_t(fs.f_bavail) * fs.f_frsize < (std::uint64_t(1) << 20);
}
