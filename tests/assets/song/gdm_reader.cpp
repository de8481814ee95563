// SPDX-License-Identifier: MIT
// The tests' own GDM reader and row timing.
#include "gdm_reader.h"

namespace songtest {

namespace {

// Reads a little-endian number of up to 4 bytes, starting from its highest byte: 0x34 0x12 gives
// 0x12, then 0x1234. It does no bounds check, so callers must have checked the range.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
    return v;
}

// Stops at the first zero byte or at the field's full width, so a name that fills its field needs
// no terminator.
std::string text(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width) {
    std::string s;
    for (std::size_t i = 0; i < width && b[at + i] != 0; ++i) s += char(b[at + i]);
    return s;
}

bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

}  // namespace

// Reads the header, orders, patterns and sample headers in that order. The output is reset first,
// so after a failure it holds only what was read up to that point.
bool readGdm(const std::vector<std::uint8_t>& b, GdmFile& f, std::string& error) {
    f = GdmFile{};
    f.bytes = b;
    // This one check covers the fixed header offsets read below, the highest of which is 136.
    if (b.size() < 157) return fail(error, "shorter than the header");
    f.title = text(b, 4, 32);
    f.musician = text(b, 36, 32);
    while (f.panCount < 32 && b[81 + std::size_t(f.panCount)] != 255) ++f.panCount;
    f.panTailAllUnused = true;
    // Starts at the first 255, so a used entry after a gap makes this false. With all 32 entries
    // in use there is no tail and it stays true.
    for (int i = f.panCount; i < 32; ++i) f.panTailAllUnused = f.panTailAllUnused && b[81 + std::size_t(i)] == 255;
    f.masterVolume = b[113];
    f.speed = b[114];
    f.tempo = b[115];
    f.originalFormat = int(le(b, 116, 2));
    f.orderOffset = le(b, 118, 4);
    f.patternOffset = le(b, 123, 4);
    f.sampleHeaderOffset = le(b, 128, 4);
    f.sampleDataOffset = le(b, 132, 4);
    // The file stores each count less one, so a byte of 0 means one item.
    int orderCount = b[122] + 1, patternCount = b[127] + 1, sampleCount = b[136] + 1;

    if (f.orderOffset + std::size_t(orderCount) > b.size()) return fail(error, "order list outside the file");
    for (int i = 0; i < orderCount; ++i) f.orders.push_back(b[f.orderOffset + std::size_t(i)]);

    // Patterns lie back to back with no offset table: each one's length word gives the start of
    // the next.
    std::size_t at = f.patternOffset;
    for (int p = 0; p < patternCount; ++p) {
        if (at + 2 > b.size()) return fail(error, "pattern " + std::to_string(p) + " outside the file");
        Pattern pat;
        pat.offset = at;
        pat.length = le(b, at, 2);
        std::size_t end = at + pat.length;
        // The shortest pattern is 66 bytes: the 2-byte length word and a single zero byte for each
        // of 64 empty rows.
        if (pat.length < 2 + 64 || end > b.size())
            return fail(error, "pattern " + std::to_string(p) + " has a bad length");
        std::size_t i = at + 2;
        for (int row = 0; row < 64; ++row) {
            std::vector<Event> events;
            for (;;) {
                if (i >= end)
                    return fail(error, "pattern " + std::to_string(p) + " ends inside row " + std::to_string(row));
                // The low five bits are the channel, 0x20 announces a note and 0x40 effects. 0x63
                // is channel 3 with both, the note first; a zero byte ends the row.
                std::uint8_t head = b[i++];
                if (head == 0) break;
                if ((head & 0x60) == 0) return fail(error, "a channel byte with neither note nor effects");
                Event e;
                e.channel = head & 0x1F;
                if (head & 0x20) {
                    if (i + 2 > end) return fail(error, "a note runs past its pattern");
                    e.noteByte = b[i];
                    e.sample = b[i + 1];
                    i += 2;
                }
                if (head & 0x40) {
                    for (;;) {
                        if (i + 2 > end) return fail(error, "an effect runs past its pattern");
                        std::uint8_t fx = b[i];
                        e.effects.push_back(Effect{fx & 0x1F, b[i + 1]});
                        i += 2;
                        // Bit 0x20 of an effect byte says that another effect follows, so 0x2F is
                        // effect 0x0F with more to come.
                        if (!(fx & 0x20)) break;
                    }
                }
                events.push_back(e);
            }
            pat.rows.push_back(events);
        }
        // The 64 rows must use up exactly the stated length, or the next pattern's start could not
        // be relied on.
        if (i != end) return fail(error, "pattern " + std::to_string(p) + " has bytes after its 64 rows");
        f.patterns.push_back(pat);
        at = end;
    }

    for (int s = 0; s < sampleCount; ++s) {
        std::size_t h = f.sampleHeaderOffset + std::size_t(s) * 62;
        if (h + 62 > b.size()) return fail(error, "sample header outside the file");
        SampleHeader sh;
        sh.name = text(b, h, 32);
        sh.length = le(b, h + 45, 4);
        sh.loopStart = le(b, h + 49, 4);
        sh.loopEnd = le(b, h + 53, 4);
        sh.flags = b[h + 57];
        sh.c4Rate = int(le(b, h + 58, 2));
        sh.volume = b[h + 60];
        f.samples.push_back(sh);
    }
    return true;
}

std::vector<PlayedRow> walkSong(const GdmFile& f) {
    std::vector<PlayedRow> out;
    // Speed and tempo are kept across rows and patterns until an effect changes them.
    int speed = f.speed, tempo = f.tempo;
    double t = 0;
    int startRow = 0;
    for (std::size_t o = 0; o < f.orders.size(); ++o) {
        int pattern = f.orders[o];
        // 254 is skipped and 255 ends the song. A row set by an earlier break survives the skip
        // and applies to the next real pattern.
        if (pattern == 254) continue;
        if (pattern == 255 || pattern >= int(f.patterns.size())) break;
        for (int row = startRow; row < 64; ++row) {
            bool broke = false;
            // Cleared on each row, so a start row left by a break serves one pattern only, unless
            // this row breaks too.
            startRow = 0;
            for (const Event& e : f.patterns[std::size_t(pattern)].rows[std::size_t(row)]) {
                for (const Effect& fx : e.effects) {
                    if (fx.number == 0x0F && fx.param > 0) speed = fx.param;
                    if (fx.number == 0x1F && fx.param >= 32) tempo = fx.param;
                    if (fx.number == 0x0D) {
                        broke = true;
                        // The target row is written as two decimal digits in the nibbles: 0x12
                        // means row 12, not 18.
                        startRow = (fx.param >> 4) * 10 + (fx.param & 15);
                    }
                }
            }
            // Worked out after all the row's effects, so a change of speed or tempo already counts
            // for its own row. Speed 6 at tempo 125 gives 0.12 seconds.
            double d = speed * 2.5 / tempo;
            out.push_back(PlayedRow{int(o), row, t, d});
            t += d;
            // The row holding the break is itself played in full before the walk moves to the next
            // order.
            if (broke) break;
        }
    }
    return out;
}

// The first set-volume effect in the event wins. Otherwise the sample's own volume counts only if
// its flag 0x04 is set and it is at most 64; any other case, an unknown sample number included,
// gives full volume, 64.
int noteVolume(const GdmFile& f, const Event& e) {
    for (const Effect& fx : e.effects)
        if (fx.number == 0x0C) return fx.param;
    if (e.sample >= 1 && e.sample <= int(f.samples.size())) {
        const SampleHeader& s = f.samples[std::size_t(e.sample - 1)];
        return (s.flags & 0x04) && s.volume <= 64 ? s.volume : 64;
    }
    return 64;
}

}  // namespace songtest
