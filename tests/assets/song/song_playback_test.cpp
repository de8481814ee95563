// SPDX-License-Identifier: MIT
// The written song played by libopenmpt, the player the engine builds on: it loads, its timing
// and cue notes agree with the file's own reading, and its mix is clean with every channel heard.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <algorithm>
#include <cmath>
#include <complex>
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
    std::vector<double> energy;                              // mean square of each 100 ms, both channels
    double leftSquares = 0, rightSquares = 0, products = 0;  // sums over the whole song
    std::vector<double> spectrum;  // power of each kFftSize bin, both channels, summed over the song
};

constexpr std::size_t kFftSize = 4096;

// In place, radix 2; the size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Adds the Hann-windowed power spectrum of one block of kFftSize samples.
void addSpectrum(const float* x, std::vector<double>& spectrum) {
    std::vector<std::complex<double>> a(kFftSize);
    for (std::size_t i = 0; i < kFftSize; ++i)
        a[i] = double(x[i]) * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(kFftSize)));
    fft(a);
    for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] += std::norm(a[i]);
}

// Renders the song once from the start; with `solo` >= 0 only that channel is heard. The
// spectrum is taken only when asked for: it costs more than the rest.
Levels render(const std::vector<std::uint8_t>& bytes, int solo, bool withSpectrum = false) {
    Player p(bytes);
    Levels l;
    if (!p.mod) return l;
    if (solo >= 0) {
        openmpt_module_ext_interface_interactive in{};
        if (!openmpt_module_ext_get_interface(p.ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &in, sizeof in)) return l;
        // Channel volume, not mute: a muted channel's pattern breaks would be skipped.
        for (int c = 0; c < openmpt_module_get_num_channels(p.mod); ++c)
            in.set_channel_volume(p.ext, c, c == solo ? 1.0 : 0.0);
    }
    // A tenth of a second (4410) is a whole number of blocks of kFftSize only approximately: the
    // spectrum takes the first kFftSize frames of each tenth.
    constexpr std::size_t kTenth = kRate / 10;
    static_assert(kTenth >= kFftSize);
    std::vector<float> left(kTenth), right(kTenth);
    if (withSpectrum) l.spectrum.assign(kFftSize / 2 + 1, 0.0);
    double sum = 0;
    std::size_t frames = 0;
    for (;;) {
        std::size_t n = openmpt_module_read_float_stereo(p.mod, kRate, left.size(), left.data(), right.data());
        if (n == 0) break;
        double part = 0;
        for (std::size_t i = 0; i < n; ++i) {
            l.peak = std::max({l.peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
            part += double(left[i]) * left[i] + double(right[i]) * right[i];
            l.leftSquares += double(left[i]) * left[i];
            l.rightSquares += double(right[i]) * right[i];
            l.products += double(left[i]) * right[i];
        }
        if (withSpectrum && n >= kFftSize) {
            addSpectrum(left.data(), l.spectrum);
            addSpectrum(right.data(), l.spectrum);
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
        int note = openmpt_module_get_pattern_row_channel_command(mod, pattern, r.row, kCueChannel,
                                                                  OPENMPT_MODULE_COMMAND_NOTE);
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
// The 3-second levels (dB) of the mix, one a second.
std::vector<double> shortTermLevels(const Levels& mix) {
    std::vector<double> shortTerm;
    for (std::size_t at = 0; at + 30 <= mix.energy.size(); at += 10) {
        double e = 0;
        for (std::size_t i = at; i < at + 30; ++i) e += mix.energy[i];
        shortTerm.push_back(10 * std::log10(std::max(e / 30, 1e-12)));
    }
    return shortTerm;
}

// Their mean level, as energy: the levels more than 20 dB below it are the silence.
double meanLevel(const std::vector<double>& shortTerm) {
    double mean = 0;
    for (double v : shortTerm) mean += std::pow(10, v / 10);
    return 10 * std::log10(mean / double(std::max<std::size_t>(shortTerm.size(), 1)));
}

TEST_F(SongPlayback, LoudnessRangesOverAtLeastFiveDecibels) {
    Levels mix = render(f.bytes, -1);
    ASSERT_GT(mix.energy.size(), 100u);
    std::vector<double> shortTerm = shortTermLevels(mix);
    double mean = meanLevel(shortTerm);
    std::vector<double> gated;
    for (double v : shortTerm)
        if (v > mean - 20) gated.push_back(v);
    ASSERT_GT(gated.size(), 20u);
    std::sort(gated.begin(), gated.end());
    double low = gated[gated.size() / 10], high = gated[gated.size() * 95 / 100];
    EXPECT_GE(high - low, 5.0) << "3-second levels from " << low << " to " << high << " dB";
}

// The sections develop: no 20 seconds of music whose 3-second levels all lie within 1 dB.
TEST_F(SongPlayback, NoTwentySecondsStayWithinOneDecibel) {
    std::vector<double> shortTerm = shortTermLevels(render(f.bytes, -1));
    ASSERT_GT(shortTerm.size(), 60u);
    double floor = meanLevel(shortTerm) - 20;
    constexpr std::size_t kSpan = 20;  // levels one second apart: 21 of them span 20 s
    for (std::size_t a = 0; a + kSpan < shortTerm.size(); ++a) {
        auto [lo, hi] = std::minmax_element(shortTerm.begin() + long(a), shortTerm.begin() + long(a + kSpan) + 1);
        if (*lo < floor) continue;
        EXPECT_GT(*hi - *lo, 1.0) << "from " << a << " s to " << a + kSpan << " s the level stays near " << *lo
                                  << " dB";
    }
}

// Mixed as trackers mixed: the channels panned hard to the two sides, so left and right differ
// (a mono mix correlates 1); the tune and the cymbals carry it, its power centred above 1 kHz,
// and the bass still holds a good share below 150 Hz.
TEST_F(SongPlayback, MixIsWideAndBrightWithAFullBass) {
    Levels mix = render(f.bytes, -1, true);
    ASSERT_GT(mix.leftSquares * mix.rightSquares, 0.0);
    EXPECT_LE(mix.products / std::sqrt(mix.leftSquares * mix.rightSquares), 0.7);
    double power = 0, moment = 0, bass = 0;
    for (std::size_t i = 0; i < mix.spectrum.size(); ++i) {
        double hz = double(i) * kRate / double(kFftSize);
        power += mix.spectrum[i];
        moment += hz * mix.spectrum[i];
        if (hz < 150) bass += mix.spectrum[i];
    }
    ASSERT_GT(power, 0.0);
    EXPECT_GT(moment / power, 1000.0) << "spectral centroid, Hz";
    EXPECT_GE(bass / power, 0.15) << "share of the power below 150 Hz";
}

}  // namespace
}  // namespace songtest
