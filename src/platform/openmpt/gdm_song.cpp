// SPDX-License-Identifier: MIT
// The GDM reader for note starts and default volumes.
#include "gdm_song.h"

#include <algorithm>

namespace {

// Turns the bytes of a module into a GdmSong and answers from it whether a pattern can lift a
// channel's meter to a given level. parseGdmSong follows three offsets in the header to the
// orders, sample headers and patterns, and passes each pattern's byte range to readPattern, which
// sorts the notes by row. Positions are checked against the size before bytes are read, so a
// truncated file yields shorter lists and no error.
constexpr std::uint8_t kMagic1[4] = {'G', 'D', 'M', 0xFE};
constexpr std::uint8_t kMagic2[4] = {'G', 'M', 'F', 'S'};
constexpr std::size_t kSampleHeaderSize = 62;
constexpr std::uint8_t kFlagVolumeValid = 0x04;
constexpr std::uint8_t kEffectTonePortamento = 0x03;
constexpr std::uint8_t kEffectTonePortaVolSlide = 0x05;
constexpr std::uint8_t kEffectSetVolume = 0x0C;
constexpr std::uint8_t kEffectExtended = 0x0E;
constexpr std::uint8_t kMaxVolume = 64;

std::uint32_t u32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// One pattern from `at` to `end` (exclusive, already inside the file).
std::array<std::vector<GdmNoteStart>, kGdmRowsPerPattern> readPattern(const std::uint8_t* data, std::size_t at,
                                                                      std::size_t end) {
    std::array<std::vector<GdmNoteStart>, kGdmRowsPerPattern> rows;
    for (int row = 0; row < kGdmRowsPerPattern && at < end; ++row) {
        while (at < end) {
            // A zero byte closes the row. Otherwise the low five bits are the channel, 0x20
            // announces a note and a sample byte, and 0x40 effect pairs: 0x64 is channel 4 with
            // both.
            std::uint8_t what = data[at++];
            if (what == 0) break;
            GdmNoteStart note{std::uint8_t(what & 0x1F), 0, -1, 0};
            bool starts = false;
            if (what & 0x20) {
                // An entry cut off by the end is dropped, while the notes already gathered are
                // kept.
                if (at + 2 > end) return rows;
                std::uint8_t noteByte = data[at], sample = data[at + 1];
                at += 2;
                note.sample = sample;
                starts = (noteByte & 0x7F) != 0 && !(noteByte & 0x80);
            }
            // Effects are read even when no note starts, since `at` must end up on the next
            // entry's first byte. Bit 0x20 of an effect byte says that another pair follows; if
            // two set the volume, the last wins.
            if (what & 0x40) {
                std::uint8_t effect;
                do {
                    if (at + 2 > end) return rows;
                    effect = data[at];
                    std::uint8_t number = effect & 0x1F, parameter = data[at + 1];
                    at += 2;
                    if (number == kEffectSetVolume) note.volume = std::min(parameter, kMaxVolume);
                    if (number == kEffectTonePortamento || number == kEffectTonePortaVolSlide) starts = false;
                    if (number == kEffectExtended && (parameter >> 4) == 0xD) note.delayTicks = parameter & 0x0F;
                } while (effect & 0x20);
            }
            if (starts) rows[std::size_t(row)].push_back(note);
        }
    }
    return rows;
}

}  // namespace

bool hasGdmMagic(const std::uint8_t* data, std::size_t size) {
    return size >= 75 && std::equal(kMagic1, kMagic1 + 4, data) && std::equal(kMagic2, kMagic2 + 4, data + 71);
}

GdmSong parseGdmSong(const std::uint8_t* data, std::size_t size) {
    GdmSong song;
    if (size < kGdmHeaderSize) return song;

    // Counts are stored less one, so a byte of 0 means one entry.
    std::size_t orderAt = u32(data + 118), orderCount = std::size_t(data[122]) + 1;
    for (std::size_t i = 0; i < orderCount && orderAt + i < size; ++i) song.orders.push_back(data[orderAt + i]);

    std::size_t sampleAt = u32(data + 128), sampleCount = std::size_t(data[136]) + 1;
    for (std::size_t i = 0; i < sampleCount; ++i) {
        std::size_t h = sampleAt + i * kSampleHeaderSize;
        if (h + kSampleHeaderSize > size) break;
        std::uint8_t flags = data[h + 57], volume = data[h + 60];
        // Each header read adds an entry, even with an unusable volume, so that sample n stays at
        // index n - 1.
        song.sampleVolumes.push_back((flags & kFlagVolumeValid) && volume <= kMaxVolume ? volume : kMaxVolume);
    }

    std::size_t at = u32(data + 123), patternCount = std::size_t(data[127]) + 1;
    for (std::size_t p = 0; p < patternCount && at + 2 <= size; ++p) {
        std::size_t length = u16(data + at);
        // The length includes its own two bytes: 200 at offset 1000 covers data 1002 to 1199 and
        // puts the next pattern at 1200. Length 0 would never move on.
        if (length < 2) break;
        std::size_t end = std::min(size, at + length);
        song.patterns.push_back(readPattern(data, at + 2, end));
        at += length;
    }
    return song;
}

bool patternCanReach(const GdmSong& song, std::size_t pattern, std::uint8_t channel, std::uint8_t volume) {
    if (pattern >= song.patterns.size()) return false;
    for (const auto& row : song.patterns[pattern])
        for (const GdmNoteStart& n : row) {
            if (n.channel != channel) continue;
            // Without a volume of its own a note takes its sample's default; one without a sample
            // plays the channel's last, which depends on the order of play (and 64 before any),
            // so it may reach any volume.
            int v = n.volume;
            // A note of sample 3 with default 40 meets a threshold of 40 but not 41.
            if (v < 0)
                v = n.sample != 0 && n.sample <= song.sampleVolumes.size() ? song.sampleVolumes[n.sample - 1u]
                                                                           : kMaxVolume;
            if (v >= volume) return true;
        }
    return false;
}
