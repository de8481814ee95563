// SPDX-License-Identifier: MIT
// GDM module records as the asset maker builds them, and their serialisation to file bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

constexpr int kGdmRowsPerPattern = 64;
constexpr int kGdmMaxChannels = 32;

// Pitches count semitones from C in octave 0: pitch = octave * 12 + semitone, 0..95. A sample
// plays at its C-4 rate on pitch 48.
constexpr int kGdmPitchC4 = 48;
constexpr int kGdmHighestPitch = 95;

// What one channel does on one row. Each cell holds at most a note, a set-volume and one other
// effect, the most a GDM player keeps per cell.
struct GdmCell {
    int pitch = -1;   // 0..95, or -1: no note
    int sample = 0;   // 1-based sample number given with the note; 0 keeps the channel's last one
    int volume = -1;  // set-volume effect 0..64, or -1: none
    int effect = 0;   // effect number 0x01..0x1F other than 0x0C, or 0: none
    int param = 0;    // the effect's parameter, 0..255

    bool operator==(const GdmCell&) const = default;
};

// One pattern: always 64 rows of `channels` cells; cells[row * channels + channel]. A section
// shorter than 64 rows ends with a pattern break (effect 0x0D) in its last row.
struct GdmPattern {
    int channels = 0;
    std::vector<GdmCell> cells;
};

// A pattern of `channels` empty cells per row; channels 1..32.
GdmPattern makeGdmPattern(int channels);
// The cell of `channel` (0..channels-1) on `row` (0..63); out-of-range arguments are a
// programming error and abort.
GdmCell& gdmCell(GdmPattern& pattern, int row, int channel);
const GdmCell& gdmCell(const GdmPattern& pattern, int row, int channel);

// A mono sample. Frames are signed 16-bit values; the file stores them unsigned.
struct GdmSample {
    std::string name;      // up to 32 bytes
    std::string fileName;  // up to 12 bytes
    std::vector<std::int16_t> frames;
    bool looped = false;
    std::uint32_t loopStart = 0;  // frames; loopStart < loopEnd <= frames.size() when looped
    std::uint32_t loopEnd = 0;    // frames, one past the last looped frame
    std::uint16_t c4Rate = 8363;  // playback rate in Hz of pitch 48 (C-4)
    int defaultVolume = 64;       // 0..64
};

struct GdmModule {
    std::string title;                 // up to 32 bytes, CP437
    std::string musician;              // up to 32 bytes, CP437
    std::vector<std::uint8_t> panMap;  // one entry 0..16 per channel in use, 1..32 of them
    int masterVolume = 64;             // 0..64
    int speed = 6;                     // ticks per row, 1..255
    int tempo = 125;                   // BPM, 32..255
    std::vector<std::uint8_t> orders;  // pattern numbers, 1..256 of them
    std::vector<GdmPattern> patterns;  // 1..256, each with panMap.size() channels
    std::vector<GdmSample> samples;    // 1..255
};

// The whole file: header, order list, pattern data, sample headers, sample data, with every
// offset filled in. Original format 3 (S3M rules), format version 1.0, no message.
// Returns false with a reason in `error` when the module breaks one of the ranges above.
bool serializeGdm(const GdmModule& module, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace assets
