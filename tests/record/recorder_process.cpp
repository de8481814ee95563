// SPDX-License-Identifier: MIT
// The recorder as a child process (fork and exec), a stand-in ffmpeg as a shell script, and
// ffprobe's view of a video.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "recorder_run.h"
#include "support/isolated_run.h"

// Runs the recorder with its output caught in files, and reads a video's properties back through
// ffprobe. The folder returned here holds an executable named ffmpeg; given as the path of
// runRecorderWith, it becomes the child's PATH, so a search for ffmpeg there finds the script.
std::string fakeFfmpeg(const std::string& folder, const std::string& script) {
    std::string bin = folder + "/bin";
    mkdir(bin.c_str(), 0777);
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\n" << script << "\n";
    chmod((bin + "/ffmpeg").c_str(), 0755);
    return bin;
}

RecorderResult runRecorderWith(const std::vector<std::string>& args, const std::string& workDir,
                               const std::function<void(pid_t)>& whileRunning, const std::string& path) {
    ScratchFolder out;
    std::string outFile = out.path + "/stdout", errFile = out.path + "/stderr";
    // Text still buffered at the fork would be copied into the child and written a second time
    // when freopen flushes its streams.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        // The statuses 120, 121 and 122 tell which step before the recorder's own start failed.
        // _exit leaves out the exit handlers inherited from the test process.
        if (!std::freopen(outFile.c_str(), "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr)) _exit(120);
        if (chdir(workDir.c_str()) != 0) _exit(121);
        if (!path.empty()) setenv("PATH", path.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(SNV_RECORDER));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SNV_RECORDER, argv.data());
        _exit(122);
    }
    // Called before the first waitpid, so the pid still belongs to this child even if it has
    // already ended. The time spent here does not count towards the timeout.
    if (whileRunning) whileRunning(pid);
    // A recorder that hangs is ended, and the test says so, rather than holding up the run.
    int waitStatus = 0;
    bool timedOut = false;
    // Each turn sleeps 10 ms, hence the limit divided by 10.
    for (int waited = 0; waitpid(pid, &waitStatus, WNOHANG) == 0; ++waited) {
        if (waited == kRecorderTimeoutMs / 10) {
            timedOut = true;
            kill(pid, SIGKILL);
            // Collects the killed child, so that waitStatus holds its SIGKILL and the status below
            // becomes -9.
            waitpid(pid, &waitStatus, 0);
            break;
        }
        usleep(10000);
    }
    RecorderResult r;
    r.timedOut = timedOut;
    // A signal gives a negative status and an exit its own code: SIGTERM reads as -15, exit(7) as
    // 7.
    r.status = WIFSIGNALED(waitStatus) ? -WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
    r.stdoutText = readWhole(outFile);
    r.stderrText = readWhole(errFile);
    return r;
}

std::map<std::string, std::string> probe(const std::string& file) {
    std::map<std::string, std::string> values;
    std::string command =
        "ffprobe -v error -show_entries "
        "stream=index,codec_type,codec_name,width,height,display_aspect_ratio,sample_rate,"
        "sample_aspect_ratio,channels,r_frame_rate,start_time,duration,nb_read_frames:format=duration:format_tags "
        "-count_frames -of default=noprint_wrappers=0 '" +
        file + "' 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return values;
    char line[512];
    std::string section;
    while (std::fgets(line, sizeof line, p)) {
        std::string l = line;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        if (l == "[STREAM]" || l == "[FORMAT]") {
            // A stream's number is not known until its index line: "index=0" turns the section
            // into "stream0", and a following "width=640" is stored as "stream0.width".
            section = l == "[FORMAT]" ? "format" : "stream?";
            continue;
        }
        if (l.rfind("[/", 0) == 0) continue;
        std::size_t eq = l.find('=');
        if (eq == std::string::npos) continue;
        std::string key = l.substr(0, eq), value = l.substr(eq + 1);
        // Matroska keeps tag names in capitals, MP4 in small letters: both read as small.
        if (key.rfind("TAG:", 0) == 0)
            for (std::size_t i = 4; i < key.size(); ++i)
                key[i] = char(std::tolower(static_cast<unsigned char>(key[i])));
        if (key == "index" && section == "stream?") {
            section = "stream" + value;
            continue;
        }
        values[section + "." + key] = value;
    }
    pclose(p);
    return values;
}
