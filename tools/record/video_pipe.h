// SPDX-License-Identifier: MIT
// The ffmpeg program as the recorder's encoder. Two ffmpeg processes run beside the recording,
// one encoding the pictures and one the sound, each fed a Matroska stream on its standard input
// and writing a scratch file; at the end a third puts both into the output by copying, with the
// recording's tags. Everything is written under staged names (staged_outputs.h), so the output
// appears only when all went well.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "frame_ring.h"
#include "mkv_stream.h"

struct VideoSettings {
    std::string outPath;  // .mp4, .m4v, .mov or .mkv
    double rate = 0;      // frames per second of the file; 0 keeps the frames' own times
    int width = 0, height = 0;
    bool squarePixels = false;  // the picture is already 4:3 in square pixels (no shape flag)
};

// One ffmpeg process and the pipe to its standard input.
struct FfmpegChild {
    pid_t pid = -1;
    std::FILE* in = nullptr;
};

struct VideoPipe {
    FfmpegChild video, sound;
    MkvStream videoStream, soundStream;
    FrameRing frames;                       // where the pictures are made: the pipe takes them by reference
    MkvPixels pixels = MkvPixels::yuv420p;  // what the picture encoder takes
    std::string outPath, outTemp, videoScratch, soundScratch;
    const void* container = nullptr;
    bool squarePixels = false;
};

// True when the extension of `path` names a container the recorder writes; `known` lists them.
bool videoContainerKnown(const std::string& path, std::string* known = nullptr);

// True when the container keeps every pixel exactly (.mkv: FFV1 and FLAC), so the pictures go
// as RGB; otherwise H.264 4:2:0 and they go as yuv420p.
bool videoLossless(const std::string& path);

// Stages the output and the scratch files (so that an unwritable place is found before the run)
// and starts both encoders with their streams' headers sent. On failure returns false with the
// reason in `error` and the exit status in `status` (73: cannot write, 69: ffmpeg).
bool videoStart(VideoPipe& video, const VideoSettings& settings, std::string& error, int& status);

// A buffer of video.videoStream.frameBytes bytes to make the next picture in; `keep` (a picture
// from here that may be sent again) stays as it is.
std::uint8_t* videoFrameBuffer(VideoPipe& video, const std::uint8_t* keep);

// One picture (made in a buffer from videoFrameBuffer, in video.pixels) shown from `atNs`; it
// may be sent again, but not changed.
bool videoFrame(VideoPipe& video, std::int64_t atNs, const std::uint8_t* pixels);

// Sound frames starting at `atNs`.
bool videoSound(VideoPipe& video, std::int64_t atNs, const std::int16_t* samples, std::size_t frames);

// Ends both streams, waits for the encoders and puts their files together into the staged
// output (which commitStaged then renames). On failure returns false as videoStart does.
bool videoFinish(VideoPipe& video, std::string& error, int& status);

// After a write to an encoder failed: waits for it and tells why (73 when the output's disk is
// full, 69 otherwise).
void videoWhyFailed(VideoPipe& video, std::string& error, int& status);
