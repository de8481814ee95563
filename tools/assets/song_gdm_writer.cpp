// SPDX-License-Identifier: MIT
// Serialises a GdmModule into the bytes of a GDM file.
#include "song_gdm_writer.h"

#include <cstdlib>

namespace assets {

namespace {

// Bytes 137 to 156 of the header are never written individually, so they keep the zero fill made
// in serializeGdm.
constexpr std::size_t kHeaderSize = 157;
constexpr std::size_t kSampleHeaderSize = 62;
constexpr int kOriginalFormatS3m = 3;

// An event's head byte packs the channel into bits 0 to 4 and the two flags into bits 5 and 6: a
// note with a volume on channel 2 gives 0x02 | 0x20 | 0x40 = 0x62.
constexpr std::uint8_t kEventChannelMask = 0x1F;
constexpr std::uint8_t kEventHasNote = 0x20;
constexpr std::uint8_t kEventHasEffects = 0x40;
// This goes into the effect byte, not the head byte, so it doesn't clash with kEventHasNote.
// Effect numbers end at 0x1F, which leaves the bit free.
constexpr std::uint8_t kEffectMore = 0x20;
constexpr int kEffectSetVolume = 0x0C;

constexpr std::uint8_t kSampleLooped = 0x01;
constexpr std::uint8_t kSample16Bit = 0x02;
constexpr std::uint8_t kSampleHasVolume = 0x04;

// The put helpers overwrite bytes in place without a bounds check, so the caller must have grown
// the buffer first.
void put8(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { b[at] = std::uint8_t(v); }
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// Short text is padded with zeros; text that fills the whole width gets no terminator.
void putText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) b[at + i] = i < s.size() ? std::uint8_t(s[i]) : 0;
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// The result is read from `error` itself, so `error` must be empty on entry: leftover text would
// reject a valid cell. serializeGdm clears it before the first check.
bool checkCell(const GdmCell& c, std::string& error) {
    if (c.pitch < -1 || c.pitch > kGdmHighestPitch) error = "a note's pitch is outside 0..95";
    else if (c.sample < 0 || c.sample > 255) error = "a sample number is outside 0..255";
    else if (c.volume < -1 || c.volume > 64) error = "a set-volume is outside 0..64";
    else if (c.effect < 0 || c.effect > 0x1F || c.effect == kEffectSetVolume)
        error = "an effect number is outside 0x01..0x1F or is the set-volume";
    else if (c.param < 0 || c.param > 255) error = "an effect parameter is outside 0..255";
    return error.empty();
}

// One row's channel events, then the closing 0 byte.
void writeRow(const GdmPattern& p, int row, std::vector<std::uint8_t>& out) {
    for (int ch = 0; ch < p.channels; ++ch) {
        const GdmCell& c = gdmCell(p, row, ch);
        bool note = c.pitch >= 0;
        bool volume = c.volume >= 0;
        bool effect = c.effect != 0;
        // Silent cells take no bytes. Each event that is written has at least one flag bit set, so
        // even on channel 0 its head can't be mistaken for the closing 0.
        if (!note && !volume && !effect) continue;
        std::uint8_t head = std::uint8_t(ch) & kEventChannelMask;
        if (note) head |= kEventHasNote;
        if (volume || effect) head |= kEventHasEffects;
        out.push_back(head);
        if (note) {
            // The octave goes in the high four bits and the semitone plus 1 in the low four: pitch
            // 48 becomes 0x41 and pitch 95 becomes 0x7C. The plus 1 keeps the byte from being 0.
            out.push_back(std::uint8_t((c.pitch / 12) * 16 + c.pitch % 12 + 1));
            out.push_back(std::uint8_t(c.sample));
        }
        if (volume) {
            // With both a volume and an effect, the volume comes first as 0x2C, whose extra bit
            // announces the second pair; alone it is 0x0C.
            out.push_back(std::uint8_t(kEffectSetVolume | (effect ? kEffectMore : 0)));
            out.push_back(std::uint8_t(c.volume));
        }
        if (effect) {
            out.push_back(std::uint8_t(c.effect));
            out.push_back(std::uint8_t(c.param));
        }
    }
    out.push_back(0);
}

}  // namespace

GdmPattern makeGdmPattern(int channels) {
    if (channels < 1 || channels > kGdmMaxChannels) std::abort();
    GdmPattern p;
    p.channels = channels;
    p.cells.resize(std::size_t(channels) * kGdmRowsPerPattern);
    return p;
}

GdmCell& gdmCell(GdmPattern& pattern, int row, int channel) {
    if (row < 0 || row >= kGdmRowsPerPattern || channel < 0 || channel >= pattern.channels) std::abort();
    return pattern.cells[std::size_t(row) * std::size_t(pattern.channels) + std::size_t(channel)];
}

const GdmCell& gdmCell(const GdmPattern& pattern, int row, int channel) {
    // The cast only reuses the bounds check and index above, which modify nothing; the return type
    // makes the cell const again.
    return gdmCell(const_cast<GdmPattern&>(pattern), row, channel);
}

// The range checks run before `out` is touched, so a module they reject leaves the old contents in
// place. The length check during pattern writing can still fail with `out` partly filled.
bool serializeGdm(const GdmModule& m, std::vector<std::uint8_t>& out, std::string& error) {
    error.clear();
    const int channels = int(m.panMap.size());
    if (channels < 1 || channels > kGdmMaxChannels) error = "the pan map must name 1..32 channels";
    else if (m.title.size() > 32 || m.musician.size() > 32) error = "title or musician is longer than 32 bytes";
    else if (m.masterVolume < 0 || m.masterVolume > 64) error = "master volume is outside 0..64";
    else if (m.speed < 1 || m.speed > 255) error = "initial speed is outside 1..255";
    else if (m.tempo < 32 || m.tempo > 255) error = "initial tempo is outside 32..255";
    else if (m.orders.empty() || m.orders.size() > 256) error = "the song needs 1..256 orders";
    else if (m.patterns.empty() || m.patterns.size() > 256) error = "the song needs 1..256 patterns";
    else if (m.samples.empty() || m.samples.size() > 255) error = "the song needs 1..255 samples";
    if (!error.empty()) return false;
    for (std::uint8_t pan : m.panMap)
        if (pan > 16) return fail(error, "a pan map entry is outside 0..16");
    for (std::uint8_t o : m.orders)
        if (o >= m.patterns.size()) return fail(error, "an order names a pattern that does not exist");
    for (const GdmPattern& p : m.patterns) {
        // The cell count matters as well as the channel count, because gdmCell checks the row and
        // channel but not the size of `cells`.
        if (p.channels != channels || p.cells.size() != std::size_t(channels) * kGdmRowsPerPattern)
            return fail(error, "a pattern's channel count differs from the pan map");
        for (const GdmCell& c : p.cells) {
            if (!checkCell(c, error)) return false;
            // Sample numbers are 1-based, so one equal to the sample count is valid, and 0 passes
            // too.
            if (c.sample > int(m.samples.size())) return fail(error, "a note names a sample that does not exist");
        }
    }
    for (const GdmSample& s : m.samples) {
        if (s.name.size() > 32 || s.fileName.size() > 12) return fail(error, "a sample name is too long");
        if (s.frames.empty()) return fail(error, "sample \"" + s.name + "\" is empty");
        if (s.defaultVolume < 0 || s.defaultVolume > 64) return fail(error, "a default volume is outside 0..64");
        if (s.looped && !(s.loopStart < s.loopEnd && s.loopEnd <= s.frames.size()))
            return fail(error, "sample \"" + s.name + "\" has a loop outside its frames");
    }

    out.assign(kHeaderSize, 0);
    putText(out, 0, "GDM\xFE", 4);
    putText(out, 4, m.title, 32);
    putText(out, 36, m.musician, 32);
    putText(out, 68, "\x0D\x0A\x1A", 3);
    putText(out, 71, "GMFS", 4);
    put8(out, 75, 1);  // format version 1.0
    put8(out, 76, 0);
    put16(out, 77, 0);  // tracker id
    put8(out, 79, 1);   // tracker version 1.0
    put8(out, 80, 0);
    for (int i = 0; i < kGdmMaxChannels; ++i)
        put8(out, 81 + std::size_t(i), i < channels ? m.panMap[std::size_t(i)] : 255);
    put8(out, 113, std::uint32_t(m.masterVolume));
    put8(out, 114, std::uint32_t(m.speed));
    put8(out, 115, std::uint32_t(m.tempo));
    put16(out, 116, kOriginalFormatS3m);

    // Each section's offset is the buffer size just before the section is appended, so this line
    // must stay ahead of the insert. The order list starts at 157.
    put32(out, 118, std::uint32_t(out.size()));
    // Counts are stored less one so that 256 fits in a byte; the checks above rule out an empty
    // list.
    put8(out, 122, std::uint32_t(m.orders.size() - 1));
    out.insert(out.end(), m.orders.begin(), m.orders.end());

    put32(out, 123, std::uint32_t(out.size()));
    put8(out, 127, std::uint32_t(m.patterns.size() - 1));
    for (const GdmPattern& p : m.patterns) {
        std::size_t start = out.size();
        // Two bytes are held for the length, known only once the rows are written. The length
        // includes them: an empty pattern is 2 + 64 = 66 bytes.
        out.resize(start + 2);
        for (int row = 0; row < kGdmRowsPerPattern; ++row) writeRow(p, row, out);
        std::size_t length = out.size() - start;
        if (length > 0xFFFF) return fail(error, "a pattern is longer than 65535 bytes");
        put16(out, start, std::uint32_t(length));
    }

    put32(out, 128, std::uint32_t(out.size()));
    for (const GdmSample& s : m.samples) {
        std::size_t at = out.size();
        out.resize(at + kSampleHeaderSize, 0);
        putText(out, at, s.name, 32);
        putText(out, at + 32, s.fileName, 12);
        // The length is in bytes, two per frame.
        put32(out, at + 45, std::uint32_t(s.frames.size() * 2));
        put32(out, at + 49, s.looped ? s.loopStart : 0);
        put32(out, at + 53, s.looped ? s.loopEnd : 0);
        put8(out, at + 57, (s.looped ? kSampleLooped : 0) | kSample16Bit | kSampleHasVolume);
        put16(out, at + 58, s.c4Rate);
        put8(out, at + 60, std::uint32_t(s.defaultVolume));
        put8(out, at + 61, 255);  // no default pan: the channel's pan holds
    }
    put8(out, 136, std::uint32_t(m.samples.size() - 1));

    // No sample has an offset of its own, so the data must follow in the same order as the
    // headers.
    put32(out, 132, std::uint32_t(out.size()));
    for (const GdmSample& s : m.samples) {
        for (std::int16_t v : s.frames) {
            // Adding 32768 in int avoids overflow and moves silence to the middle: -32768 becomes
            // 0, 0 becomes 0x8000 and 32767 becomes 0xFFFF.
            std::uint16_t u = std::uint16_t(int(v) + 32768);
            out.push_back(std::uint8_t(u));
            out.push_back(std::uint8_t(u >> 8));
        }
    }
    return true;
}

}  // namespace assets
