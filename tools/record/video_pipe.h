// The ffmpeg program as the recorder's encoder: started with the codecs that the output file's
// extension asks for, fed a Matroska stream on its standard input, writing a temporary file
// beside the output that takes the output's name only when everything went well.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

struct VideoSettings {
    std::string outPath;  // .mp4, .m4v, .mov or .mkv (the frames' size comes with the stream)
    double rate = 0;      // frames per second of the file; 0 keeps the frames' own times
};

struct VideoPipe {
    pid_t pid = -1;
    std::FILE* in = nullptr;  // ffmpeg's standard input
    std::string outPath;
    std::string partPath;     // where ffmpeg writes until the end
};

// True when the extension of `path` names a container the recorder writes; `known` lists them.
bool videoContainerKnown(const std::string& path, std::string* known = nullptr);

// Creates the temporary file (so that an unwritable place is found before the run) and starts
// ffmpeg. On failure returns false with the reason in `error` and leaves nothing behind.
bool videoStart(VideoPipe& video, const VideoSettings& settings, std::string& error);

// Closes ffmpeg's input, waits for it and, when it succeeded, renames the temporary file to
// the output. On failure removes the temporary file and returns false with the reason.
bool videoFinish(VideoPipe& video, std::string& error);

// Stops ffmpeg and removes the temporary file (after another failure, or an interruption).
void videoAbandon(VideoPipe& video);
