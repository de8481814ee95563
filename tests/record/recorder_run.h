// SPDX-License-Identifier: MIT
// Runs the real snorkelvisan-record in a folder and hands back its status and output; reads
// back what it wrote (ffprobe's view of a video, the frame list, a WAV header).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// How long a run may take before it is taken for a hang and killed.
constexpr int kRecorderTimeoutMs = 120000;

struct RecorderResult {
    int status = -1;        // exit status, or -signal
    bool timedOut = false;  // it was still running after kRecorderTimeoutMs, and was killed
    std::string stdoutText;
    std::string stderrText;
};

// Runs the recorder with `args` in `workDir`; `path`, when given, replaces PATH (to hide or fake
// ffmpeg).
RecorderResult runRecorder(const std::vector<std::string>& args, const std::string& workDir,
                           const std::string& path = "");

// The same, calling `whileRunning` with the recorder's process id once it has started.
RecorderResult runRecorderWith(const std::vector<std::string>& args, const std::string& workDir,
                               const std::function<void(pid_t)>& whileRunning, const std::string& path = "");

// A fresh temporary folder, removed with everything in it when the value goes.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The names in `dir` (without "." and ".."), sorted.
std::vector<std::string> folderEntries(const std::string& dir);

bool fileExists(const std::string& path);

// Makes `folder`/bin holding a stand-in ffmpeg, a shell script running `script`; returns the bin
// folder (for a PATH).
std::string fakeFfmpeg(const std::string& folder, const std::string& script);

// ffprobe's key=value lines for the streams and the format of `file`, as "stream0.codec_name",
// "stream1.codec_type", "format.duration" and so on. Empty when ffprobe cannot read it.
std::map<std::string, std::string> probe(
    const std::string& file);  // tags as "format.TAG:title" (names in small letters)

// One line of frames.txt: the time a file is first shown, and its name ("end" for the last line).
struct FrameListEntry {
    double ms;
    std::string name;
};
std::vector<FrameListEntry> readFrameList(const std::string& dir);

// The folder of the data set made by the build.
std::string dataDir();
