// SPDX-License-Identifier: MIT
// A strict GDM reader for the song's tests, written apart from the maker's writer, and a walk
// through the song that times every row from its speed, tempo and pattern breaks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace songtest {

struct Effect {
    int number;  // bits 0-4 of the effect byte
    int param;
};

struct Event {
    int channel;
    int noteByte = -1;  // -1: no note given; else the byte as stored (0 = none, bit 0x80 no restart)
    int sample = 0;
    std::vector<Effect> effects;
};

struct Pattern {
    std::size_t offset = 0;                // of its length word in the file
    std::size_t length = 0;                // as its length word says, the word included
    std::vector<std::vector<Event>> rows;  // 64
};

struct SampleHeader {
    std::string name;
    std::uint32_t length = 0;  // bytes
    std::uint32_t loopStart = 0, loopEnd = 0;
    int flags = 0;
    int c4Rate = 0;
    int volume = 0;
};

struct GdmFile {
    std::vector<std::uint8_t> bytes;
    std::string title, musician;
    int panCount = 0;               // entries before the first 255
    bool panTailAllUnused = false;  // every entry after them is 255
    int masterVolume = 0, speed = 0, tempo = 0, originalFormat = 0;
    std::uint32_t orderOffset = 0, patternOffset = 0, sampleHeaderOffset = 0, sampleDataOffset = 0;
    std::vector<int> orders;
    std::vector<Pattern> patterns;
    std::vector<SampleHeader> samples;
};

// Parses the file; on any inconsistency (a field pointing outside the file, a pattern whose rows
// do not end at its length word, a channel byte with no data) returns false and says why.
bool readGdm(const std::vector<std::uint8_t>& bytes, GdmFile& out, std::string& error);

// One played row of the song, from order 0 until the song would start again.
struct PlayedRow {
    int order;
    int row;
    double start;     // seconds from the song's start
    double duration;  // seconds
};
// Plays the order list once, applying set-speed (0x0F), set-tempo (0x1F, 32..255) and pattern
// break (0x0D) effects the way a player does at the start of a row. Stops after the last order.
std::vector<PlayedRow> walkSong(const GdmFile& f);

// The volume a note starts at: the row's set-volume effect, else the sample's default volume.
int noteVolume(const GdmFile& f, const Event& e);

}  // namespace songtest
