// SPDX-License-Identifier: MIT
// The written song read back byte by byte: header, layout, samples, the counted beats on the cue
// channel and the timing the demo's scenes need from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "song_fixture.h"

namespace songtest {
namespace {

// What the demo relies on.
constexpr int kCueChannel = 4;
constexpr int kPass2Order = 6;
constexpr int kCuesPerPass = 20;
constexpr int kLeadChannel = 0;
constexpr double kAfterCountingSeconds = 2.0;     // the wait after the twentieth picture
constexpr double kCampFixedSeconds = 24 * 0.207;  // the camp's counted steps
constexpr double kBearSeconds = 2.0;

class SongFile : public ::testing::Test {
protected:
    const GdmFile& f = madeSong();
    void SetUp() override { ASSERT_FALSE(f.bytes.empty()); }
};

TEST_F(SongFile, HeaderNamesTheSongAndItsFormat) {
    const std::vector<std::uint8_t>& b = f.bytes;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), std::string("GDM\xFE"));
    EXPECT_EQ(std::string(b.begin() + 68, b.begin() + 71), std::string("\x0D\x0A\x1A"));
    EXPECT_EQ(std::string(b.begin() + 71, b.begin() + 75), "GMFS");
    EXPECT_EQ(b[75], 1);
    EXPECT_EQ(b[76], 0);
    EXPECT_TRUE(f.title == "Snorkelvisan" || f.title == "vup-indi") << f.title;
    EXPECT_EQ(f.musician, "Fjollhorn");
    EXPECT_EQ(f.originalFormat, 3);
    EXPECT_LE(f.masterVolume, 64);
    EXPECT_GT(f.masterVolume, 0);
    EXPECT_GE(f.speed, 1);
    EXPECT_GE(f.tempo, 32);
    for (std::size_t i = 137; i < 157; ++i) EXPECT_EQ(b[i], 0) << "no message, scroller or text graphic: byte " << i;
}

// The demo counts the pan map's entries up to the first 255 to know the channels in use, so that
// count must be exactly the channels the patterns use.
TEST_F(SongFile, PanMapCountsExactlyTheChannelsInUse) {
    EXPECT_TRUE(f.panTailAllUnused);
    for (int i = 0; i < f.panCount; ++i) EXPECT_LE(f.bytes[81 + std::size_t(i)], 16) << "pan of channel " << i;
    std::set<int> used;
    for (const Pattern& p : f.patterns)
        for (const auto& row : p.rows)
            for (const Event& e : row) used.insert(e.channel);
    ASSERT_FALSE(used.empty());
    EXPECT_EQ(*used.rbegin() + 1, f.panCount);
    EXPECT_EQ(int(used.size()), f.panCount) << "every channel in the pan map plays something";
    EXPECT_GE(f.panCount, 6);
    EXPECT_LE(f.panCount, 10);
}

// Order list, patterns, sample headers and sample data follow each other without gaps or
// overlaps, and the sample data ends the file.
TEST_F(SongFile, SectionsTileTheFile) {
    EXPECT_EQ(f.orderOffset, 157u);
    EXPECT_EQ(f.patternOffset, f.orderOffset + f.orders.size());
    std::size_t at = f.patternOffset;
    for (const Pattern& p : f.patterns) {
        EXPECT_EQ(p.offset, at);
        EXPECT_EQ(p.rows.size(), 64u);
        at += p.length;
    }
    EXPECT_EQ(f.sampleHeaderOffset, at);
    EXPECT_EQ(f.sampleDataOffset, f.sampleHeaderOffset + 62 * f.samples.size());
    std::size_t data = 0;
    for (const SampleHeader& s : f.samples) data += s.length;
    EXPECT_EQ(f.sampleDataOffset + data, f.bytes.size());
}

TEST_F(SongFile, OrdersNameExistingPatternsAndTheSongRunsToTheEnd) {
    ASSERT_GT(f.orders.size(), std::size_t(kPass2Order));
    for (int o : f.orders) EXPECT_LT(o, int(f.patterns.size())) << "an end or skip marker, or a missing pattern";
    std::vector<PlayedRow> rows = walkSong(f);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().order, int(f.orders.size()) - 1) << "every order is reached";
    // Breaks only ever cut a pattern short to the next order's first row.
    for (const Pattern& p : f.patterns)
        for (const auto& row : p.rows)
            for (const Event& e : row)
                for (const Effect& fx : e.effects) {
                    if (fx.number == 0x0D) {
                        EXPECT_EQ(fx.param, 0);
                    }
                    EXPECT_NE(fx.number, 0x0B) << "no position jumps: the song must wrap by itself";
                }
}

TEST_F(SongFile, SamplesAreSixteenBitWithDefaultVolumesAndSaneLoops) {
    ASSERT_GE(f.samples.size(), 5u);
    for (const SampleHeader& s : f.samples) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.flags & 0x02);
        EXPECT_TRUE(s.flags & 0x04);
        EXPECT_FALSE(s.flags & 0x30) << "compressed or stereo samples do not play";
        EXPECT_LE(s.volume, 64);
        EXPECT_GT(s.volume, 0);
        EXPECT_EQ(s.length % 2, 0u);
        EXPECT_GT(s.length, 0u);
        EXPECT_GE(s.c4Rate, 4000);
        if (s.flags & 0x01) {
            EXPECT_LT(s.loopStart, s.loopEnd);
            EXPECT_LE(s.loopEnd, s.length / 2);
            // Long loops keep the pitch true even if a player drops one frame of them.
            EXPECT_GE(s.loopEnd - s.loopStart, 1024u);
        }
    }
    for (const Pattern& p : f.patterns)
        for (const auto& row : p.rows)
            for (const Event& e : row)
                if (e.noteByte > 0) {
                    EXPECT_GE(e.sample, 1);
                    EXPECT_LE(e.sample, int(f.samples.size()));
                    EXPECT_GE(e.noteByte & 0x0F, 1) << "semitone 0..11 plus one";
                    EXPECT_LE(e.noteByte & 0x0F, 12) << "semitone 0..11 plus one";
                }
}

// Exactly twenty cue notes from order 0 row 0, twenty from order 6 row 0, none anywhere else;
// each loud enough to raise the level meter and a plain note start.
TEST_F(SongFile, CueChannelHoldsTwoPassesOfTwentyBeats) {
    std::vector<PlayedNote> cues = notesOn(f, kCueChannel);
    ASSERT_EQ(cues.size(), std::size_t(2 * kCuesPerPass));
    EXPECT_EQ(cues[0].order, 0);
    EXPECT_EQ(cues[0].row, 0);
    EXPECT_EQ(cues[kCuesPerPass].order, kPass2Order);
    EXPECT_EQ(cues[kCuesPerPass].row, 0);
    for (int i = 0; i < 2 * kCuesPerPass; ++i) {
        const PlayedNote& n = cues[std::size_t(i)];
        SCOPED_TRACE("cue note " + std::to_string(i));
        if (i < kCuesPerPass) EXPECT_LT(n.order, kPass2Order);
        else EXPECT_GE(n.order, kPass2Order);
        int volume = noteVolume(f, n.event);
        EXPECT_GE(volume, 32);
        EXPECT_LE(volume, 64);
        EXPECT_EQ(n.event.noteByte & 0x80, 0) << "a note that does not restart raises no meter";
        for (const Effect& fx : n.event.effects) {
            EXPECT_NE(fx.number, 0x03) << "tone portamento";
            EXPECT_NE(fx.number, 0x05) << "tone portamento";
            EXPECT_FALSE(fx.number == 0x0E && (fx.param >> 4) == 0x0D) << "note delay";
        }
    }
}

// Picture and lyric agree: each picture changes on a sung syllable, so each cue note starts
// together with a note of the tune.
TEST_F(SongFile, EveryCueFallsOnASungNote) {
    std::vector<PlayedNote> cues = notesOn(f, kCueChannel);
    std::vector<PlayedNote> tune = notesOn(f, kLeadChannel);
    for (const PlayedNote& c : cues) {
        bool sung = std::any_of(tune.begin(), tune.end(),
                                [&](const PlayedNote& n) { return n.order == c.order && n.row == c.row; });
        EXPECT_TRUE(sung) << "cue at order " << c.order << " row " << c.row;
    }
}

TEST_F(SongFile, CountedBeatsAreFarEnoughApartToSee) {
    std::vector<PlayedNote> cues = notesOn(f, kCueChannel);
    ASSERT_EQ(cues.size(), std::size_t(2 * kCuesPerPass));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i < kCuesPerPass; ++i) {
            const PlayedNote& a = cues[std::size_t(pass * kCuesPerPass + i - 1)];
            const PlayedNote& b = cues[std::size_t(pass * kCuesPerPass + i)];
            EXPECT_GE(b.time - a.time, 0.2) << "pass " << pass + 1 << " beats " << i << " and " << i + 1;
        }
    // Pass 2 may begin up to about 220 ms into order 6 and shows its first picture at once; the
    // second beat must come after that.
    EXPECT_GE(cues[kCuesPerPass + 1].time - cues[kCuesPerPass].time, 0.3);
}

struct SongTimes {
    double pass1Last, pass2Start, pass2Last, end;
};

SongTimes timesOf(const GdmFile& f) {
    std::vector<PlayedNote> cues = notesOn(f, kCueChannel);
    std::vector<PlayedRow> rows = walkSong(f);
    SongTimes t{};
    if (cues.size() != std::size_t(2 * kCuesPerPass) || rows.empty()) return t;
    t.pass1Last = cues[kCuesPerPass - 1].time;
    t.pass2Last = cues.back().time;
    t.end = rows.back().start + rows.back().duration;
    for (const PlayedRow& r : rows)
        if (r.order == kPass2Order && r.row == 0) t.pass2Start = r.start;
    return t;
}

// After pass 1: 2 s, then the camp's 24 counted steps, then free dancing until order 6.
TEST_F(SongFile, CampDancesSixToFifteenSecondsBeforeOrderSix) {
    SongTimes t = timesOf(f);
    double dancing = t.pass2Start - (t.pass1Last + kAfterCountingSeconds + kCampFixedSeconds);
    EXPECT_GE(dancing, 6.0);
    EXPECT_LE(dancing, 15.0);
}

// After pass 2: 2 s, the bear for 2 s, then the swarm grows until the song wraps to order 0.
TEST_F(SongFile, SwarmHasAtLeastTwentySecondsAfterPassTwo) {
    SongTimes t = timesOf(f);
    EXPECT_GE(t.end - t.pass2Last, 20.0);
    EXPECT_GT(t.end - t.pass2Last, kAfterCountingSeconds + kBearSeconds + 10.0);
}

TEST_F(SongFile, WholeSongLastsNinetyToOneHundredTwentySeconds) {
    SongTimes t = timesOf(f);
    EXPECT_GE(t.end, 90.0);
    EXPECT_LE(t.end, 120.0);
}

// The ending slows the song down; the first row sets speed and tempo back so every loop of the
// song plays as the first.
TEST_F(SongFile, FirstRowRestoresTheOpeningSpeedAndTempo) {
    bool speed = false, tempo = false;
    for (const Event& e : f.patterns[std::size_t(f.orders[0])].rows[0])
        for (const Effect& fx : e.effects) {
            if (fx.number == 0x0F) speed = fx.param == f.speed;
            if (fx.number == 0x1F) tempo = fx.param == f.tempo;
        }
    EXPECT_TRUE(speed);
    EXPECT_TRUE(tempo);
}

}  // namespace
}  // namespace songtest
