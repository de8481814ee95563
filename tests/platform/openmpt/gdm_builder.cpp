// SPDX-License-Identifier: MIT
// The GDM writer of the engine tests, after the layout in the module format notes.
#include "gdm_builder.h"

namespace {

// Builds a module in memory as one growing byte vector: a zeroed header, then orders, patterns,
// sample headers and sample data. Each section's file offset is the vector's size just before that
// section is appended, so the offset must be stored first. Numbers are written low byte first over
// bytes that must already exist.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
// put16 drops all but the low 16 bits, so 0x00012345 becomes 45 23 01 00.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

std::vector<std::uint8_t> patternBytes(const std::vector<BuiltNote>& notes) {
    // Two bytes are held for the length, filled in at the end and counted in it: an empty pattern
    // is 2 + 64 = 66 bytes.
    std::vector<std::uint8_t> p = {0, 0};
    for (int row = 0; row < 64; ++row) {
        for (const BuiltNote& n : notes) {
            if (n.row != row) continue;
            // The channel must stay below 32 to keep clear of the flags. With 0x20 set this byte
            // is never 0, which ends a row.
            std::uint8_t what = std::uint8_t(n.channel | 0x20 | (n.effects.empty() ? 0 : 0x40));
            p.push_back(what);
            p.push_back(n.note);
            p.push_back(n.sample);
            for (std::size_t i = 0; i < n.effects.size(); ++i) {
                bool more = i + 1 < n.effects.size();
                p.push_back(std::uint8_t(n.effects[i].first | (more ? 0x20 : 0)));
                p.push_back(n.effects[i].second);
            }
        }
        p.push_back(0);
    }
    put16(p, 0, std::uint32_t(p.size()));
    return p;
}

}  // namespace

std::vector<std::uint8_t> buildGdm(const BuiltSong& song) {
    std::vector<std::uint8_t> b(157, 0);
    const std::uint8_t magic[4] = {'G', 'D', 'M', 0xFE};
    for (int i = 0; i < 4; ++i) b[std::size_t(i)] = magic[i];
    const char title[] = "engine test";
    for (std::size_t i = 0; i + 1 < sizeof title; ++i) b[4 + i] = std::uint8_t(title[i]);
    b[68] = 0x0D;
    b[69] = 0x0A;
    b[70] = 0x1A;
    const char gmfs[] = "GMFS";
    for (int i = 0; i < 4; ++i) b[71 + std::size_t(i)] = std::uint8_t(gmfs[i]);
    b[75] = 1;
    // startSong counts the entries that are not 255 to get the channel count.
    for (int c = 0; c < 32; ++c) b[81 + std::size_t(c)] = c < song.channels ? std::uint8_t(c % 2 ? 12 : 3) : 255;
    b[113] = 64;
    b[114] = song.speed;
    b[115] = song.tempo;
    put16(b, 116, song.originalFormat);

    put32(b, 118, std::uint32_t(b.size()));
    // Stored as count minus one, so the list must not be empty: 0 would become 255.
    b[122] = std::uint8_t(song.orders.size() - 1);
    b.insert(b.end(), song.orders.begin(), song.orders.end());

    put32(b, 123, std::uint32_t(b.size()));
    b[127] = std::uint8_t(song.patterns.size() - 1);
    for (const auto& notes : song.patterns) {
        std::vector<std::uint8_t> p = patternBytes(notes);
        b.insert(b.end(), p.begin(), p.end());
    }

    constexpr std::uint32_t kSampleLength = 1024;
    put32(b, 128, std::uint32_t(b.size()));
    b[136] = std::uint8_t(song.sampleVolumes.size() - 1);
    for (std::uint8_t volume : song.sampleVolumes) {
        std::vector<std::uint8_t> h(62, 0);
        h[0] = 's';
        put32(h, 45, kSampleLength);
        put32(h, 49, 0);
        put32(h, 53, kSampleLength);
        // Volume 40 gives flags 0x05; 255 gives 0x01, no default volume.
        h[57] = std::uint8_t(0x01 | (volume != 255 ? 0x04 : 0));
        put16(h, 58, 8363);
        h[60] = volume;
        h[61] = 255;
        b.insert(b.end(), h.begin(), h.end());
    }
    put32(b, 132, std::uint32_t(b.size()));
    for (std::size_t s = 0; s < song.sampleVolumes.size(); ++s)
        for (std::uint32_t i = 0; i < kSampleLength; ++i) b.push_back((i / 16) % 2 ? 0xE0 : 0x20);
    return b;
}
