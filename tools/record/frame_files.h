// SPDX-License-Identifier: MIT
// The recording as PNG files: one file per changed frame (frame-000001.png ...) and the list
// "frames.txt" of when each is first shown, so a frame at any moment can be found without ffmpeg.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "recorded_picture.h"

// The list's lines: "<virtual ms, 3 decimals> <file name>" in time order, each file shown until
// the next line's time; the last line "<ms> end" gives the end of the run.
constexpr const char* kFrameListName = "frames.txt";

struct FrameFiles {
    std::string dir;    // where the files go: the staged folder
    std::string shown;  // the folder's name in messages: the one asked for
    std::FILE* list = nullptr;
    int count = 0;
};

// Opens the list in `dir`, a folder made for this recording (staged_outputs.h) that becomes
// `shown` at the end. On failure returns false with the reason in `error`.
bool framesBegin(FrameFiles& files, const std::string& dir, const std::string& shown, std::string& error);

// Writes `picture` as the next frame, shown from `atNs`: an 8-bit indexed PNG with the picture's
// colours as its palette (fast to write, and the indices stay visible to tools).
bool framesWrite(FrameFiles& files, std::int64_t atNs, const RecordedPicture& picture, std::string& error);

// Writes the list's end line and closes it.
bool framesEnd(FrameFiles& files, std::int64_t endNs, std::string& error);

// After a failure: closes the list (the staged folder goes with everything in it).
void framesDiscard(FrameFiles& files);
