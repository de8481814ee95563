// SPDX-License-Identifier: MIT
// The ffmpeg processes of the recorder: starting one with a pipe to its standard input, waiting
// for it, telling how it ended, and whether the disk of an output is full. Each system has its
// file of these calls.
#pragma once

#include <string>
#include <vector>

#include "video_pipe.h"

// Starts ffmpeg with `args`, its standard input a new pipe (child.in) when `withInput`, else
// empty; the child is staged (stageChild) so that an interrupt kills it. False with the reason.
bool spawnFfmpeg(const std::vector<std::string>& args, FfmpegChild& child, bool withInput, std::string& error);

// Closes the child's input (when open; *fed tells whether all of it was written) and waits for
// it. Returns its status, for succeeded and describe.
int waitFfmpeg(FfmpegChild& child, bool* fed = nullptr);

// The first half of waitFfmpeg, the same everywhere: flushes and closes the child's input when
// open, telling in *fed whether all of it was written.
void closeFfmpegInput(FfmpegChild& child, bool* fed);

// Whether ffmpeg ended well, and how it ended otherwise, from waitFfmpeg's status.
bool succeeded(int status);
std::string describe(int status);

// True when the disk holding `path` has less than a MiB free (ffmpeg says only that a write failed).
bool diskFull(const std::string& path);
