// SPDX-License-Identifier: MIT
// The recording's sound: 44.1 kHz 16-bit stereo from virtual time 0, silence wherever the engine
// gave nothing, so that sample k is heard at k / 44100 s, with the frame of that moment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;

struct SoundTrack {
    std::vector<std::int16_t> samples;  // interleaved left, right; frame first + k at (first + k) / kSoundRate s
    std::int64_t first = 0;             // the frames before it are forgotten (soundForget)
};

// The first sound frame heard at or after `ns` nanoseconds.
std::int64_t soundFrameAt(std::int64_t ns);
// The time of sound frame `frame`, in nanoseconds (rounded down).
std::int64_t soundFrameNs(std::int64_t frame);

// Puts `frames` stereo frames of `rate` Hz (44100, or 22050, each then heard twice as long)
// that start at `startNs` into the track. A block that starts within two frames of the track's
// end continues it without a gap; one further on leaves silence before it; one that starts
// earlier overwrites what was there.
void soundPlace(SoundTrack& track, std::int64_t startNs, std::uint32_t rate, const std::int16_t* samples,
                std::size_t frames);

// Forgets the frames before `frame` (when no more than the last second is kept otherwise, so
// that the track stays small); a block placed there later is kept only from `first` on. Only
// for a track that is never written whole.
void soundForget(SoundTrack& track, std::int64_t frame);

// The samples of frame `frame` (not forgotten).
inline const std::int16_t* soundAt(const SoundTrack& track, std::int64_t frame) {
    return track.samples.data() + (frame - track.first) * kSoundChannels;
}

// Pads the track with silence up to sound frame `frame` (exclusive); never shortens it.
void soundExtendTo(SoundTrack& track, std::int64_t frame);

// Writes frames [0, frameCount) of the track (none forgotten) (silence past its end) as a WAV file at `path` (a
// staged name: the recording renames it to `shown` when everything is done). On failure returns
// false with the reason in `error`.
bool writeWavFile(const std::string& path, const std::string& shown, const SoundTrack& track, std::int64_t frameCount,
                  std::string& error);
