// SPDX-License-Identifier: MIT
// The child-process runner for whole runs on the virtual machine.
#include "isolated_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runIsolated(int (*entry)(), const VirtualConfig& config, const std::string& workDir) {
    char outTemplate[] = "/tmp/snv-run-XXXXXX";
    int outFd = mkstemp(outTemplate);
    char errTemplate[] = "/tmp/snv-err-XXXXXX";
    int errFd = mkstemp(errTemplate);
    if (outFd < 0 || errFd < 0) throw std::runtime_error("cannot create temporary files");
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errFd, 2);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(120);
        int status = virtualRun(entry, config);
        std::string out;
        out += std::to_string(status) + "\n";
        out += std::to_string(int(vga.mode)) + "\n";
        out.append(reinterpret_cast<const char*>(vga.memory), 64000);
        out.append(reinterpret_cast<const char*>(vga.dac), 768);
        for (int r = 0; r < kTextRows; ++r) out += textRow(vga.text, r) + '\x01';
        for (const std::string& line : virtualTrace()) out += line + '\n';
        std::size_t done = 0;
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
    RunResult result;
    result.stderrText = readWhole(errTemplate);
    std::string out = readWhole(outTemplate);
    unlink(outTemplate);
    unlink(errTemplate);
    if (WIFSIGNALED(waitStatus)) {
        result.status = -WTERMSIG(waitStatus);
        return result;
    }
    if (WEXITSTATUS(waitStatus) != 0) {
        result.status = -1000 - WEXITSTATUS(waitStatus);
        return result;
    }
    std::size_t p = out.find('\n');
    result.status = std::atoi(out.substr(0, p).c_str());
    std::size_t q = out.find('\n', p + 1);
    result.mode = std::uint8_t(std::atoi(out.substr(p + 1, q - p - 1).c_str()));
    std::size_t at = q + 1;
    result.screen.assign(out.begin() + long(at), out.begin() + long(at + 64000));
    at += 64000;
    result.dac.assign(out.begin() + long(at), out.begin() + long(at + 768));
    at += 768;
    for (int r = 0; r < kTextRows; ++r) {
        std::size_t end = out.find('\x01', at);
        result.textRows.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    std::istringstream lines(out.substr(at));
    std::string line;
    while (std::getline(lines, line)) result.trace.push_back(line);
    return result;
}

std::string makeDataDir(const std::string& dataDir, const std::vector<std::string>& without) {
    char dirTemplate[] = "/tmp/snv-data-XXXXXX";
    if (!mkdtemp(dirTemplate)) throw std::runtime_error("cannot create a temporary folder");
    std::string dir = dirTemplate;
    if (DIR* d = opendir(dataDir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            bool skip = false;
            for (const std::string& w : without) skip = skip || w == name;
            if (skip) continue;
            std::string from = dataDir + "/" + name, to = dir + "/" + name;
            if (symlink(from.c_str(), to.c_str()) != 0) throw std::runtime_error("cannot link " + from);
        }
        closedir(d);
    }
    return dir;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    unlink(path.c_str());  // a link into the data set must not be written through
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string eventOf(const std::string& line) {
    std::size_t space = line.find(' ');
    return space == std::string::npos ? "" : line.substr(space + 1);
}

double timeOf(const std::string& line) { return std::atof(line.c_str()); }

bool reportsMachineState(const std::string& event) {
    return event.rfind("dac ", 0) == 0 || event.rfind("calendar ", 0) == 0 || event.rfind("screen ", 0) == 0;
}

std::vector<std::string> eventsStartingWith(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        if (eventOf(line).rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}
