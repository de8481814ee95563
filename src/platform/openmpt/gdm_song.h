// SPDX-License-Identifier: MIT
// What the engine reads of a GDM module itself, beside the player library: the magic numbers, the
// samples' default volumes, the order list and, for every row, the notes that start on it (they
// set the channels' level meters).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kGdmHeaderSize = 157;
constexpr std::size_t kGdmPanMapOffset = 81;
constexpr int kGdmChannels = 32;
constexpr int kGdmRowsPerPattern = 64;

// A note that a row starts on one channel.
struct GdmNoteStart {
    std::uint8_t channel;     // 0..31
    std::uint8_t sample;      // 1-based; 0 keeps the channel's last sample
    std::int16_t volume;      // the row's set-volume effect, 0..64; -1 when the row gives none
    std::uint8_t delayTicks;  // note delay (extended effect Dx), 0 when it starts with the row
};

struct GdmSong {
    std::vector<std::uint8_t> orders;         // pattern numbers, 254/255 markers kept
    std::vector<std::uint8_t> sampleVolumes;  // per sample (index 0 = sample 1), 0..64
    std::vector<std::array<std::vector<GdmNoteStart>, kGdmRowsPerPattern>> patterns;
};

// True when `data` starts with the GDM magic numbers ("GDM" 0xFE at 0 and "GMFS" at 71).
bool hasGdmMagic(const std::uint8_t* data, std::size_t size);

// Reads the order list, sample headers and patterns of a module that has the magic numbers.
// Lenient: anything that reaches past the end of `data` is cut off there, never read. A sample
// without a valid default volume counts as 64. A note with the no-restart bit, or on a row
// whose effects slide to it (tone portamento), starts nothing.
GdmSong parseGdmSong(const std::uint8_t* data, std::size_t size);

// True when pattern `pattern` of `song` starts a note on `channel` that may set its meter to
// `volume` or more; false for a pattern the song does not have.
bool patternCanReach(const GdmSong& song, std::size_t pattern, std::uint8_t channel, std::uint8_t volume);
