// SPDX-License-Identifier: MIT
// The written song played by libopenmpt, the player the engine builds on: it loads, its timing
// and cue notes agree with the file's own reading, and its mix is clean with every channel heard.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "song_fixture.h"

namespace songtest {
namespace {

constexpr int kCueChannel = 4;
constexpr int kRate = 44100;

struct Player {
    openmpt_module_ext* ext = nullptr;
    openmpt_module* mod = nullptr;
    explicit Player(const std::vector<std::uint8_t>& bytes) {
        ext = openmpt_module_ext_create_from_memory(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr);
        if (ext) mod = openmpt_module_ext_get_module(ext);
    }
    ~Player() {
        if (ext) openmpt_module_ext_destroy(ext);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
};

struct Levels {
    double peak = 0;
    double rms = 0;
    double seconds = 0;
    std::vector<double> energy;  // mean square of each 100 ms, both channels
};

// Renders the song once from the start; with `solo` >= 0 only that channel is heard.
Levels render(const std::vector<std::uint8_t>& bytes, int solo) {
    Player p(bytes);
    Levels l;
    if (!p.mod) return l;
    if (solo >= 0) {
        openmpt_module_ext_interface_interactive in{};
        if (!openmpt_module_ext_get_interface(p.ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &in, sizeof in)) return l;
        // Channel volume, not mute: a muted channel's pattern breaks would be skipped.
        for (int c = 0; c < openmpt_module_get_num_channels(p.mod); ++c) in.set_channel_volume(p.ext, c, c == solo ? 1.0 : 0.0);
    }
    constexpr std::size_t kTenth = kRate / 10;
    std::vector<float> left(kTenth), right(kTenth);
    double sum = 0;
    std::size_t frames = 0;
    for (;;) {
        std::size_t n = openmpt_module_read_float_stereo(p.mod, kRate, left.size(), left.data(), right.data());
        if (n == 0) break;
        double part = 0;
        for (std::size_t i = 0; i < n; ++i) {
            l.peak = std::max({l.peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
            part += double(left[i]) * left[i] + double(right[i]) * right[i];
        }
        sum += part;
        l.energy.push_back(part / (2.0 * double(n)));
        frames += n;
    }
    l.seconds = double(frames) / kRate;
    l.rms = frames ? std::sqrt(sum / (2.0 * double(frames))) : 0;
    return l;
}

double dB(double v) { return 20 * std::log10(std::max(v, 1e-12)); }

class SongPlayback : public ::testing::Test {
protected:
    const GdmFile& f = madeSong();
    void SetUp() override { ASSERT_FALSE(f.bytes.empty()); }
};

TEST_F(SongPlayback, LibopenmptLoadsItWithTheSameShape) {
    openmpt_module* mod = openmpt_module_create_from_memory2(f.bytes.data(), f.bytes.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(openmpt_module_get_num_orders(mod), int(f.orders.size()));
    EXPECT_EQ(openmpt_module_get_num_channels(mod), f.panCount);
    EXPECT_EQ(openmpt_module_get_num_samples(mod), int(f.samples.size()));
    double duration = openmpt_module_get_duration_seconds(mod);
    EXPECT_GE(duration, 90.0);
    EXPECT_LE(duration, 120.0);
    std::vector<PlayedRow> rows = walkSong(f);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(duration, rows.back().start + rows.back().duration, 0.5);
    openmpt_module_destroy(mod);
}

// The player starts every order when the file's own timing says it does (within 0.2 %: the
// player rounds each tick to whole samples).
TEST_F(SongPlayback, OrderStartTimesAgreeWithTheRowTiming) {
    openmpt_module* mod = openmpt_module_create_from_memory2(f.bytes.data(), f.bytes.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mod, nullptr);
    int checked = 0;
    for (const PlayedRow& r : walkSong(f)) {
        if (r.row != 0) continue;
        EXPECT_NEAR(openmpt_module_set_position_order_row(mod, r.order, 0), r.start, 0.01 + 0.002 * r.start)
            << "order " << r.order;
        ++checked;
    }
    EXPECT_EQ(checked, int(f.orders.size()));
    openmpt_module_destroy(mod);
}

// libopenmpt sees the same cue notes where the file's reading puts them: the player, not only
// our reader, finds exactly two passes of twenty.
TEST_F(SongPlayback, PlayerSeesTheCueNotesWhereTheFileHasThem) {
    openmpt_module* mod = openmpt_module_create_from_memory2(f.bytes.data(), f.bytes.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mod, nullptr);
    std::vector<PlayedNote> ours = notesOn(f, kCueChannel);
    std::vector<std::pair<int, int>> theirs;
    for (const PlayedRow& r : walkSong(f)) {
        int pattern = openmpt_module_get_order_pattern(mod, r.order);
        int note = openmpt_module_get_pattern_row_channel_command(mod, pattern, r.row, kCueChannel, OPENMPT_MODULE_COMMAND_NOTE);
        if (note > 0 && note <= 120) theirs.emplace_back(r.order, r.row);
    }
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(theirs.size(), 40u);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(theirs[i].first, ours[i].order);
        EXPECT_EQ(theirs[i].second, ours[i].row);
    }
    openmpt_module_destroy(mod);
}

// The full mix never clips and is not timid; every channel, alone, is clearly heard, the cue
// channel included, since the pictures change on its knocks.
TEST_F(SongPlayback, MixIsCleanAndEveryChannelSounds) {
    Levels mix = render(f.bytes, -1);
    EXPECT_GE(mix.seconds, 90.0);
    EXPECT_LT(dB(mix.peak), -1.0) << "the mix comes within 1 dB of clipping";
    EXPECT_GT(dB(mix.peak), -9.0);
    EXPECT_GT(dB(mix.rms), -26.0);
    for (int c = 0; c < f.panCount; ++c) {
        Levels solo = render(f.bytes, c);
        EXPECT_GT(dB(solo.peak), -24.0) << "channel " << c;
        EXPECT_GT(dB(solo.rms), -50.0) << "channel " << c;
        EXPECT_LT(solo.rms, mix.rms) << "channel " << c;
    }
    EXPECT_GT(dB(render(f.bytes, kCueChannel).peak), -16.0) << "the counted beat must stand out";
}

// The song has dynamics: quiet parts and loud parts, not one level throughout. The loudness
// range as the broadcast meters measure it, without their ear filter: the spread between the
// 10th and the 95th percentile of the 3-second levels, those more than 20 dB below the mean left
// out (the silence at the end). The quiet camp and breakdown against the full verses give more
// than 5 dB.
TEST_F(SongPlayback, LoudnessRangesOverAtLeastFiveDecibels) {
    Levels mix = render(f.bytes, -1);
    ASSERT_GT(mix.energy.size(), 100u);
    std::vector<double> shortTerm;
    for (std::size_t at = 0; at + 30 <= mix.energy.size(); at += 10) {
        double e = 0;
        for (std::size_t i = at; i < at + 30; ++i) e += mix.energy[i];
        shortTerm.push_back(10 * std::log10(std::max(e / 30, 1e-12)));
    }
    double mean = 0;
    for (double v : shortTerm) mean += std::pow(10, v / 10);
    mean = 10 * std::log10(mean / double(shortTerm.size()));
    std::vector<double> gated;
    for (double v : shortTerm)
        if (v > mean - 20) gated.push_back(v);
    ASSERT_GT(gated.size(), 20u);
    std::sort(gated.begin(), gated.end());
    double low = gated[gated.size() / 10], high = gated[gated.size() * 95 / 100];
    EXPECT_GE(high - low, 5.0) << "3-second levels from " << low << " to " << high << " dB";
}

}  // namespace
}  // namespace songtest
