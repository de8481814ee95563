// SPDX-License-Identifier: MIT
// The GDM writer on small modules: how cells are encoded, and the modules it refuses.
#include <gtest/gtest.h>

#include <functional>

#include "gdm_reader.h"
#include "song_gdm_writer.h"

namespace songtest {
namespace {

// Both tests start from this two-channel module, which must itself be acceptable to serializeGdm.
// One fills a few cells, writes the module, parses the bytes with readGdm and checks the decoded
// events, sample header and raw sample data. The other takes a new copy for each case, breaks it
// in one way and expects a refusal with an error text, so a fault in the base module would make
// those refusals meaningless.
assets::GdmModule smallModule() {
    assets::GdmModule m;
    m.title = "t";
    m.musician = "m";
    m.panMap = {3, 12};
    m.orders = {0};
    // The width must equal the two entries of panMap; a pattern of width 3 is among the refused
    // cases.
    m.patterns.push_back(assets::makeGdmPattern(2));
    assets::GdmSample s;
    s.name = "s";
    s.frames = std::vector<std::int16_t>(2048, 0);
    s.looped = true;
    s.loopStart = 1024;
    // The loop end is exclusive, so it may equal the frame count of 2048, while 2049 is refused.
    s.loopEnd = 2048;
    s.defaultVolume = 40;
    m.samples.push_back(s);
    return m;
}

TEST(GdmWriter, CellsEncodeNoteSampleVolumeAndEffect) {
    assets::GdmModule m = smallModule();
    assets::gdmCell(m.patterns[0], 0, 1) = assets::GdmCell{assets::kGdmPitchC4 + 11, 1, 50, 0x10, 0x47};  // B-4
    // Volume 0 is a real setting and -1 means none, so this cell must still produce an event.
    assets::gdmCell(m.patterns[0], 5, 0) = assets::GdmCell{-1, 0, 0, 0, 0};                               // volume only
    assets::gdmCell(m.patterns[0], 63, 0) = assets::GdmCell{-1, 0, -1, 0x0D, 0};                          // effect only
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(assets::serializeGdm(m, bytes, error)) << error;
    GdmFile f;
    ASSERT_TRUE(readGdm(bytes, f, error)) << error;
    EXPECT_EQ(f.panCount, 2);
    EXPECT_TRUE(f.panTailAllUnused);
    ASSERT_EQ(f.patterns.size(), 1u);
    const auto& rows = f.patterns[0].rows;
    ASSERT_EQ(rows[0].size(), 1u);
    const Event& e = rows[0][0];
    EXPECT_EQ(e.channel, 1);
    // The high four bits hold the octave and the low four the semitone plus one: 64 + 11 + 1 = 76.
    EXPECT_EQ(e.noteByte, 4 * 16 + 11 + 1);
    EXPECT_EQ(e.sample, 1);
    // The cell's volume is written as effect 0x0C ahead of its own effect, which is why 0x0C is
    // refused as the other effect.
    ASSERT_EQ(e.effects.size(), 2u);
    EXPECT_EQ(e.effects[0].number, 0x0C);
    EXPECT_EQ(e.effects[0].param, 50);
    EXPECT_EQ(e.effects[1].number, 0x10);
    EXPECT_EQ(e.effects[1].param, 0x47);
    EXPECT_EQ(noteVolume(f, e), 50);
    ASSERT_EQ(rows[5].size(), 1u);
    EXPECT_EQ(rows[5][0].noteByte, -1);
    ASSERT_EQ(rows[5][0].effects.size(), 1u);
    EXPECT_EQ(rows[5][0].effects[0].param, 0);
    ASSERT_EQ(rows[63].size(), 1u);
    EXPECT_EQ(rows[63][0].effects[0].number, 0x0D);
    for (int r : {1, 2, 62}) EXPECT_TRUE(rows[std::size_t(r)].empty());
    // Sample data: unsigned 16-bit, so silence is 0x8000, looped frames as given.
    ASSERT_EQ(f.samples.size(), 1u);
    // The length counts bytes, 2048 frames of 2 bytes each, whereas the loop points count frames.
    EXPECT_EQ(f.samples[0].length, 4096u);
    EXPECT_EQ(f.samples[0].loopStart, 1024u);
    EXPECT_EQ(f.samples[0].loopEnd, 2048u);
    EXPECT_EQ(f.samples[0].flags, 0x01 | 0x02 | 0x04);
    EXPECT_EQ(f.samples[0].volume, 40);
    // Low byte first: 0x8000 is stored as 0x00, then 0x80.
    EXPECT_EQ(bytes[f.sampleDataOffset], 0x00);
    EXPECT_EQ(bytes[f.sampleDataOffset + 1], 0x80);
    // The break in row 63 cuts nothing off, since that row is the last of the 64.
    EXPECT_EQ(walkSong(f).size(), 64u);
}

TEST(GdmWriter, RefusesModulesOutsideTheFormat) {
    struct Case {
        const char* what;
        std::function<void(assets::GdmModule&)> spoil;
    };
    const Case cases[] = {
        {"no channels", [](assets::GdmModule& m) { m.panMap.clear(); }},
        {"33 channels", [](assets::GdmModule& m) { m.panMap.assign(33, 8); }},
        {"a pan of 17", [](assets::GdmModule& m) { m.panMap[1] = 17; }},
        {"a title of 33 bytes", [](assets::GdmModule& m) { m.title.assign(33, 'x'); }},
        {"tempo 31", [](assets::GdmModule& m) { m.tempo = 31; }},
        {"speed 0", [](assets::GdmModule& m) { m.speed = 0; }},
        {"no orders", [](assets::GdmModule& m) { m.orders.clear(); }},
        {"an order past the patterns", [](assets::GdmModule& m) { m.orders.push_back(1); }},
        {"a pattern of another width", [](assets::GdmModule& m) { m.patterns.push_back(assets::makeGdmPattern(3)); }},
        {"pitch 96", [](assets::GdmModule& m) { assets::gdmCell(m.patterns[0], 0, 0).pitch = 96; }},
        {"volume 65", [](assets::GdmModule& m) { assets::gdmCell(m.patterns[0], 0, 0).volume = 65; }},
        {"set-volume as the other effect",
         [](assets::GdmModule& m) { assets::gdmCell(m.patterns[0], 0, 0).effect = 0x0C; }},
        {"effect 32", [](assets::GdmModule& m) { assets::gdmCell(m.patterns[0], 0, 0).effect = 32; }},
        {"a missing sample",
         [](assets::GdmModule& m) {
             // Cells number samples from 1, so 2 is one past the single sample here.
             assets::gdmCell(m.patterns[0], 0, 0) = {48, 2, -1, 0, 0};
         }},
        {"no samples", [](assets::GdmModule& m) { m.samples.clear(); }},
        {"an empty sample",
         [](assets::GdmModule& m) {
             // Looping is switched off so that the missing frames alone cause the refusal, not a
             // loop reaching past them.
             m.samples[0].frames.clear();
             m.samples[0].looped = false;
         }},
        {"a loop past the end", [](assets::GdmModule& m) { m.samples[0].loopEnd = 2049; }},
        {"an empty loop", [](assets::GdmModule& m) { m.samples[0].loopStart = 2048; }},
        {"default volume 65", [](assets::GdmModule& m) { m.samples[0].defaultVolume = 65; }},
    };
    for (const Case& c : cases) {
        assets::GdmModule m = smallModule();
        c.spoil(m);
        std::vector<std::uint8_t> bytes;
        std::string error;
        // A failed expectation does not stop the loop, so the remaining cases still run and the
        // label tells which one failed.
        EXPECT_FALSE(assets::serializeGdm(m, bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
}  // namespace songtest
