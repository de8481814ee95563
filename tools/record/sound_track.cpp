// SPDX-License-Identifier: MIT
// The recording's sound track and its WAV file.
#include "sound_track.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "written_file.h"

namespace {

// Keeps the recording's stereo sound as one growing buffer and turns it into a WAV file. Times in
// nanoseconds become frame numbers, and buffer positions are those numbers less `first`, which
// moves up as old sound is dropped. Placing a block pads the buffer with silence as needed, then
// copies over it. Writing the file counts from frame 0, so it needs a track with nothing
// forgotten.
constexpr std::int64_t kContinuityFrames = 2;

void putLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace

// Rounds up, so 1 ns already gives frame 1. As soundFrameNs rounds down, a frame's time converts
// back to it: frame 1 is 22675 ns, which gives 1 again.
std::int64_t soundFrameAt(std::int64_t ns) {
    if (ns <= 0) return 0;
    return (ns * kSoundRate + 999999999) / 1000000000;
}

std::int64_t soundFrameNs(std::int64_t frame) { return frame * 1000000000 / kSoundRate; }

void soundExtendTo(SoundTrack& track, std::int64_t frame) {
    // The clamp keeps a frame before `first` from becoming a huge unsigned size.
    std::size_t size = std::size_t(std::max<std::int64_t>(frame - track.first, 0)) * kSoundChannels;
    if (track.samples.size() < size) track.samples.resize(size, 0);
}

void soundForget(SoundTrack& track, std::int64_t frame) {
    std::int64_t end = track.first + std::int64_t(track.samples.size() / kSoundChannels);
    frame = std::min(frame, end);
    // Erasing moves all that remains, so it waits until at least a second can go at once.
    if (frame - track.first < kSoundRate) return;
    track.samples.erase(track.samples.begin(), track.samples.begin() + (frame - track.first) * kSoundChannels);
    track.first = frame;
}

void soundPlace(SoundTrack& track, std::int64_t startNs, std::uint32_t rate, const std::int16_t* samples,
                std::size_t frames) {
    std::int64_t end = track.first + std::int64_t(track.samples.size() / kSoundChannels);
    std::int64_t at = soundFrameAt(startNs);
    // With the end at 1000, a start from 998 to 1002 becomes 1000.
    if (at >= end - kContinuityFrames && at <= end + kContinuityFrames) at = end;
    std::int64_t repeat = rate == std::uint32_t(kSoundRate) / 2 ? 2 : 1;
    // Must come before `to` is taken, since a resize can move the samples.
    soundExtendTo(track, at + std::int64_t(frames) * repeat);
    // Counted in output frames, after doubling: with `first` 1000 and `at` 990, ten are dropped,
    // or five source frames at 22050 Hz.
    std::int64_t skip = track.first - at;  // frames that fall before what is kept
    std::int16_t* to = track.samples.data() + std::max<std::int64_t>(at - track.first, 0) * kSoundChannels;
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::int64_t r = 0; r < repeat; ++r) {
            if (skip-- > 0) continue;
            *to++ = samples[2 * f];
            *to++ = samples[2 * f + 1];
        }
    }
}

bool writeWavFile(const std::string& path, const std::string& shown, const SoundTrack& track, std::int64_t frameCount,
                  std::string& error) {
    std::uint32_t dataBytes = std::uint32_t(std::max<std::int64_t>(frameCount, 0) * kSoundChannels * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    putLe(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(bytes, 16, 4);  // format chunk size
    putLe(bytes, 1, 2);   // PCM
    putLe(bytes, kSoundChannels, 2);
    putLe(bytes, kSoundRate, 4);
    putLe(bytes, kSoundRate * kSoundChannels * 2, 4);  // bytes per second
    putLe(bytes, kSoundChannels * 2, 2);               // bytes per frame
    putLe(bytes, 16, 2);                               // bits per sample
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    putLe(bytes, dataBytes, 4);
    std::size_t have = std::min<std::size_t>(track.samples.size(), dataBytes / 2);
    for (std::size_t i = 0; i < have; ++i) putLe(bytes, std::uint16_t(track.samples[i]), 2);
    bytes.resize(44 + std::size_t(dataBytes), 0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int e;
    ok = closeWrittenFile(f, ok, &e);
    if (!ok) error = "cannot write " + shown + ": " + std::strerror(e);
    return ok;
}
