// SPDX-License-Identifier: MIT
// The recorder's command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RecordOptions {
    std::vector<std::int64_t> keyTimesMs;  // a key press (space) at each virtual millisecond
    std::string traceFile;                 // where the trace goes; empty: no trace file
    std::string videoFile;                 // the video to write through ffmpeg; empty: none
    std::string framesDir;                 // where PNG frames go; empty: none
    std::string wavFile;                   // where the sound goes as WAV; empty: none
    std::string dataDir;                   // --data: the folder to run in; empty: the current one
    double rate = 0;                       // frames per second of the video; 0: the retrace's own
    int scale = 1;                         // 1..8: the picture is 640x400 times this
    int width = 0, height = 0;             // --size: the picture in square pixels; 0: not given
    std::int64_t holdMs = 4000;            // the last screen (the credits) stays this long at the end
    bool help = false;
    bool version = false;

    bool anyOutput() const { return !videoFile.empty() || !framesDir.empty() || !wavFile.empty() || !traceFile.empty(); }
};

// Parses argv; on a bad argument returns false with a message in `error`.
bool parseRecordOptions(int argc, char** argv, RecordOptions& options, std::string& error);

// The usage text.
const char* recordUsage();
