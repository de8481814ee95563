// SPDX-License-Identifier: MIT
// FIFOs in a folder, on POSIX systems.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "fifo_in_place.h"

namespace {

// A run that opens a FIFO in a data file's place would wait for a writer for ever: after
// kFifoPatienceS a process of its own opens the FIFO for writing (and says so in a file beside
// it), so that such a run fails its test instead of hanging it. A process, not a thread: the run
// is forked, and a fork beside a running thread can leave the child stuck on a lock.
constexpr unsigned kFifoPatienceS = 20;

struct FifoWatch {
    std::string marker;
    pid_t pid = -1;

    explicit FifoWatch(const std::string& fifo) : marker(fifo + ".opened") {
        std::fflush(stdout);
        std::fflush(stderr);
        pid = fork();
        if (pid != 0) return;
        sleep(kFifoPatienceS);
        for (;;) {
            int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // fails until a reader waits
            if (fd >= 0) {
                close(open(marker.c_str(), O_WRONLY | O_CREAT, 0600));
                close(fd);
            }
            usleep(50000);
        }
    }
    ~FifoWatch() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    bool hadToOpen() const { return access(marker.c_str(), F_OK) == 0; }
};

}  // namespace

bool fifosInFolders() { return true; }

RunResult runWithFifoAt(const std::string& path, const std::function<RunResult()>& run) {
    if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make a FIFO at " << path;
    FifoWatch watch(path);
    RunResult r = run();
    EXPECT_FALSE(watch.hadToOpen()) << "the run waited in open() for a writer of the FIFO " << path;
    return r;
}
