// SPDX-License-Identifier: MIT
// The recorder's command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"

struct RecordOptions {
    std::vector<VirtualKey> keys;                         // the scripted key presses, in time order
    std::uint32_t calendarStart = kVirtualCalendarStart;  // --date: the calendar at time 0
    std::string traceFile;                                // where the trace goes; empty: no trace file
    std::string videoFile;                                // the video to write through ffmpeg; empty: none
    std::string framesDir;                                // where PNG frames go; empty: none
    std::string wavFile;                                  // where the sound goes as WAV; empty: none
    std::string dataDir;                                  // --data: the folder to run in; empty: the current one
    double rate = 0;                                      // frames per second of the video; 0: the retrace's own
    int scale = 1;                                        // 1..8: the picture is 640x400 times this
    int width = 0, height = 0;                            // --size: the picture in square pixels; 0: not given
    std::int64_t holdMs = 4000;                           // the last screen (the credits) stays this long at the end
    bool help = false;
    bool version = false;

    bool anyOutput() const {
        return !videoFile.empty() || !framesDir.empty() || !wavFile.empty() || !traceFile.empty();
    }
};

// Parses argv; on a bad argument returns false with a message in `error`.
bool parseRecordOptions(int argc, char** argv, RecordOptions& options, std::string& error);

// The usage text.
const char* recordUsage();
