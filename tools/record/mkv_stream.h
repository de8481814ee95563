// SPDX-License-Identifier: MIT
// A Matroska stream of raw frames or of 16-bit PCM sound, each with its time, written as it goes
// for ffmpeg to read from a pipe. Frames are sent only when the picture changes; ffmpeg holds
// each until the next one's time, so a still picture costs almost nothing to send or encode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct MkvStream {
    std::FILE* out = nullptr;  // not owned
    int width = 0;
    int height = 0;              // 0: the stream has no video track
    std::size_t frameBytes = 0;  // bytes of one raw frame
    std::int64_t frameDurationNs = 0;
    int audioChannels = 0;      // 0: the stream has no sound track
    bool failed = false;        // a write failed (ffmpeg went away); later writes do nothing
    bool lending = false;       // frames go into the pipe by reference (mkvLendFrames)
    std::uint64_t written = 0;  // bytes of the stream written or lent so far
    std::uint64_t inPipe = 0;   // of them, those known to be in the pipe (all, after a lent frame)
};

// The raw pictures a video track carries.
enum class MkvPixels {
    bgr0,     // packed 8-bit blue, green, red and an unused byte: what FFV1 keeps RGB as
    yuv420p,  // planar Y, then U and V at half the width and height (I420)
};

struct MkvVideo {
    int width = 0, height = 0;  // 0: no video track
    MkvPixels pixels = MkvPixels::bgr0;
    int displayWidth = 4, displayHeight = 3;  // the shape it is shown at
    std::int64_t frameDurationNs = 0;         // nominal: each frame lasts until the next one's time
};

// Writes the stream's header to `out`: the video track `video` (when it has a size) and, when
// `audioChannels` is 1 or 2, a sound track of signed 16-bit samples at `audioRate` Hz.
// Returns false when the write fails.
bool mkvBegin(MkvStream& stream, std::FILE* out, const MkvVideo& video, int audioRate, int audioChannels);

// One frame (frameBytes bytes in the track's pixels), shown from `atNs` (nanoseconds from the
// start, not before the previous frame's time) until the next frame.
bool mkvVideoFrame(MkvStream& stream, std::int64_t atNs, const std::uint8_t* pixels);

// From now on, frames go into the pipe by reference (vmsplice(2)) instead of being copied into
// it, when `out` is a pipe that allows it: saves copying every frame. The caller must then leave
// a frame's bytes as they are until mkvBytesRead reaches `written` as it was after that frame.
void mkvLendFrames(MkvStream& stream);

// How far the reader has read the stream (all of it that was written, when nothing is lent).
std::uint64_t mkvBytesRead(const MkvStream& stream);

// `frames` sound frames (interleaved channels) that start at `atNs`.
bool mkvAudio(MkvStream& stream, std::int64_t atNs, const std::int16_t* samples, std::size_t frames);
