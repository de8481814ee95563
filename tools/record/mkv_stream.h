// A Matroska stream of raw RGB frames and 16-bit PCM sound, each with its time, written as it
// goes for ffmpeg to read from a pipe. Frames are sent only when the picture changes; ffmpeg
// holds each until the next one's time, so a still picture costs nothing to send or encode.
#pragma once
#include <cstdint>
#include <cstdio>

struct MkvStream {
    std::FILE* out = nullptr;   // not owned
    int width = 0;
    int height = 0;
    int audioChannels = 0;      // 0: the stream has no sound track
    bool failed = false;        // a write failed (ffmpeg went away); later writes do nothing
};

// Writes the stream's header to `out`: a video track of `width` x `height` packed RGB frames
// (each nominally `frameDurationNs` long, shown at a 4:3 display shape) and, when
// `audioChannels` is 1 or 2, a sound track of signed 16-bit samples at `audioRate` Hz.
// Returns false when the write fails.
bool mkvBegin(MkvStream& stream, std::FILE* out, int width, int height, std::int64_t frameDurationNs,
              int audioRate, int audioChannels);

// One frame, `rgb` being width * height * 3 bytes, shown from `atNs` (nanoseconds from the start,
// not before the previous frame's time) until the next frame.
bool mkvVideoFrame(MkvStream& stream, std::int64_t atNs, const std::uint8_t* rgb);

// `frames` sound frames (interleaved channels) that start at `atNs`.
bool mkvAudio(MkvStream& stream, std::int64_t atNs, const std::int16_t* samples, std::size_t frames);
