// SPDX-License-Identifier: MIT
// A child run as a fork: the child inherits everything the case set up, and its result comes
// back through a temporary file.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "child_run.h"
#include "isolated_run.h"

// Forks a child whose standard error goes to one temporary file and whose result goes to another,
// then reads both once it has ended. The wait status becomes the outcome: death by signal 11 gives
// -11, and exit status 121, used when the result cannot be written, gives -1121.
ChildOutcome runInChild(const std::string& parentNote, const std::function<std::string(const std::string&)>& work) {
    char outTemplate[] = "/tmp/snv-run-XXXXXX";
    int outFd = mkstemp(outTemplate);
    char errTemplate[] = "/tmp/snv-err-XXXXXX";
    int errFd = mkstemp(errTemplate);
    if (outFd < 0 || errFd < 0) throw std::runtime_error("cannot create temporary files");
    // Text still buffered here would be copied by the fork and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errFd, 2);
        std::string out = work(parentNote);
        std::size_t done = 0;
        // write may take only part of the data, so it goes on from `done`.
        while (done < out.size()) {
            ssize_t n = write(outFd, out.data() + done, out.size() - done);
            if (n <= 0) _exit(121);
            done += std::size_t(n);
        }
        std::fflush(stdout);
        _exit(0);
    }
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    close(outFd);
    close(errFd);
    ChildOutcome outcome;
    outcome.stderrText = readWhole(errTemplate);
    outcome.result = readWhole(outTemplate);
    unlink(outTemplate);
    unlink(errTemplate);
    if (WIFSIGNALED(waitStatus)) outcome.status = -WTERMSIG(waitStatus);
    else if (WEXITSTATUS(waitStatus) != 0) outcome.status = -1000 - WEXITSTATUS(waitStatus);
    else outcome.status = 0;
    return outcome;
}
