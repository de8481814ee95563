// SPDX-License-Identifier: MIT
// The sample files of every kind, built byte by byte from their layouts.
#include "sample_files.h"

#include <cstring>

namespace {

// Stores the low 16 bits of `v`, low byte first: 8363 (0x20AB) becomes AB 20. The buffer is not
// grown, so `at + 1` must already lie inside it.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// One GDM pattern of 64 rows: a note (sample 1) on channel 0 every eighth row, with speed 3 set
// on the first, and one at volume 48 on channel 4 every fourth row when there is a channel 4.
Bytes gdmPattern(int channels, int notePitch) {
    Bytes rows;
    for (int row = 0; row < 64; ++row) {
        // Bit 0x20 announces a pitch and a sample byte, bit 0x40 an effect pair after them; the
        // low bits carry the channel. So 0x60 is followed by four bytes and 0x20 by two.
        if (row == 0) rows.insert(rows.end(), {std::uint8_t(0x60 | 0), std::uint8_t(notePitch), 1, 0x0F, 3});
        else if (row % 8 == 0) rows.insert(rows.end(), {std::uint8_t(0x20 | 0), std::uint8_t(notePitch), 1});
        if (row % 4 == 0 && channels > 4)
            rows.insert(rows.end(), {std::uint8_t(0x60 | 4), std::uint8_t(notePitch + 7), 1, 0x0C, 48});
        // The zero closes the row, so a row without events is this one byte and the pattern still
        // counts 64 rows.
        rows.push_back(0);
    }
    Bytes out(2);
    // The length word counts its own two bytes: with two channels the rows take 5 + 7 * 3 + 64 =
    // 90 bytes and 92 is stored.
    put16(out, 0, std::uint32_t(rows.size() + 2));
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

}  // namespace

// The size is 10 header bytes, 768 palette bytes and 320 * 200 pixels, which therefore start at
// 778.
Bytes samplePicture(unsigned seed) {
    Bytes b(64778);
    std::memcpy(b.data(), "SCI PICTUR", 10);
    for (int i = 0; i < 256; ++i) {
        b[10 + 3 * std::size_t(i)] = std::uint8_t((i + seed) % 64);
        b[11 + 3 * std::size_t(i)] = std::uint8_t((i / 4) % 64);
        b[12 + 3 * std::size_t(i)] = std::uint8_t((255 - i) % 64);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) b[778 + std::size_t(y * 320 + x)] = std::uint8_t((x * seed + y * 3) ^ (x >> 3));
    return b;
}

Bytes sampleFontPicture() {
    Bytes b = samplePicture(1);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x) {
            // Cells run 0..79, twenty to a row. The ink shape is the same in all of them; the ink
            // value 16 + cell tells them apart, so x = 16, y = 0 gives 17.
            int cell = (y / 20) * 20 + x / 16;
            bool ink = ((x % 16) + (y % 20)) % 5 < 2;
            b[778 + std::size_t(y * 320 + x)] = ink ? std::uint8_t(16 + cell) : 0;
        }
    return b;
}

Bytes sampleSprite(std::uint8_t width, std::uint8_t height, std::uint8_t colours) {
    Bytes b = {width, height, colours};
    for (int i = 0; i < 3 * colours; ++i) b.push_back(std::uint8_t((i * 7) % 64));
    // With 3 colours the pixels run 0, 1, 2, 3, 0; with none they are all 0.
    for (int k = 0; k < width * height; ++k) b.push_back(std::uint8_t(colours ? k % (colours + 1) : 0));
    return b;
}

Bytes sampleSoundConfig(std::uint16_t device, std::uint16_t port, std::uint16_t irq, std::uint16_t dma) {
    // Bytes 8 and 9 are not written below and stay zero.
    Bytes b(10);
    put16(b, 0, device);
    put16(b, 2, port);
    put16(b, 4, irq);
    put16(b, 6, dma);
    return b;
}

Bytes sampleModule(int channels, int orderCount) {
    constexpr std::size_t kHeader = 157, kSampleHeader = 62, kSampleBytes = 64;
    Bytes orders;
    for (int i = 0; i < orderCount; ++i) orders.push_back(std::uint8_t(i % 2));
    Bytes patterns = gdmPattern(channels, 0x41);
    Bytes second = gdmPattern(channels, 0x44);
    patterns.insert(patterns.end(), second.begin(), second.end());

    // Each block starts where the one before ends, and the header stores these offsets. Four
    // channels and two orders give patterns at 159, the sample header at 343 and its data at 405.
    const std::size_t orderAt = kHeader, patternAt = orderAt + orders.size();
    const std::size_t sampleHeaderAt = patternAt + patterns.size(), sampleDataAt = sampleHeaderAt + kSampleHeader;
    Bytes b(sampleDataAt + kSampleBytes, 0);
    std::memcpy(b.data(), "GDM\xFE", 4);
    std::memcpy(b.data() + 4, "Fuzz seed", 9);
    std::memcpy(b.data() + 68,
                "\r\n\x1A"
                "GMFS",
                7);
    b[75] = 1;
    for (int c = 0; c < 32; ++c) b[81 + std::size_t(c)] = c < channels ? std::uint8_t(c % 2 ? 12 : 3) : 255;
    b[113] = 64;
    b[114] = 3;
    b[115] = 125;
    put16(b, 116, 3);
    put32(b, 118, std::uint32_t(orderAt));
    // Stored as the count less one, so `orderCount` must be at least 1.
    b[122] = std::uint8_t(orders.size() - 1);
    put32(b, 123, std::uint32_t(patternAt));
    b[127] = 1;
    put32(b, 128, std::uint32_t(sampleHeaderAt));
    put32(b, 132, std::uint32_t(sampleDataAt));
    b[136] = 0;
    std::memcpy(b.data() + orderAt, orders.data(), orders.size());
    std::memcpy(b.data() + patternAt, patterns.data(), patterns.size());
    std::uint8_t* s = b.data() + sampleHeaderAt;
    std::memcpy(s, "square", 6);
    put32(b, sampleHeaderAt + 45, kSampleBytes);
    put32(b, sampleHeaderAt + 49, 0);
    put32(b, sampleHeaderAt + 53, kSampleBytes);
    s[57] = 0x01 | 0x04;
    put16(b, sampleHeaderAt + 58, 8363);
    s[60] = 64;
    s[61] = 255;
    // One square wave fills the loop: 32 bytes 64 above 0x80, then 32 bytes 64 below.
    for (std::size_t i = 0; i < kSampleBytes; ++i) b[sampleDataAt + i] = i < kSampleBytes / 2 ? 0xC0 : 0x40;
    return b;
}
