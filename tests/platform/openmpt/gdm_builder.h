// SPDX-License-Identifier: MIT
// Small GDM modules written by the tests, with notes, volumes and orders whose effect is known.
#pragma once
#include <cstdint>
#include <vector>

struct BuiltNote {
    int row;               // 0..63
    std::uint8_t channel;  // 0..31
    std::uint8_t note;     // the note byte: (octave * 16 + semitone) + 1, bit 0x80 no restart
    std::uint8_t sample;   // 1-based, 0 keeps the last one
    std::vector<std::pair<std::uint8_t, std::uint8_t>> effects;  // effect number, parameter
};

struct BuiltSong {
    std::vector<std::vector<BuiltNote>> patterns;  // each 64 rows
    std::vector<std::uint8_t> orders;              // pattern numbers
    std::vector<std::uint8_t> sampleVolumes;       // one looped square-wave sample each; 255: none
    int channels = 8;                              // pan map entries in use
    std::uint8_t speed = 6;
    std::uint8_t tempo = 125;
    std::uint16_t originalFormat = 3;
};

// The bytes of the module.
std::vector<std::uint8_t> buildGdm(const BuiltSong& song);

// C in octave 4.
constexpr std::uint8_t kNoteC4 = 4 * 16 + 0 + 1;
