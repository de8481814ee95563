// SPDX-License-Identifier: MIT
// The recording's sound track when what was sent is forgotten as it goes: what it still holds
// is what the whole track holds there, whatever the blocks did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound_track.h"

namespace {

struct Block {
    std::int64_t startFrame;  // at 44.1 kHz
    std::uint32_t rate;
    int frames;
};

std::vector<std::int16_t> samplesOf(const Block& b, int seed) {
    std::vector<std::int16_t> s(std::size_t(2 * b.frames));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(seed * 1000 + int(i));
    return s;
}

TEST(SoundForgotten, KeepsWhatTheWholeTrackHoldsFromItsFirstFrameOn) {
    const std::int64_t second = kSoundRate;
    const struct {
        const char* name;
        std::vector<Block> blocks;
    } cases[] = {
        {"blocks that continue", {{0, 44100, 30000}, {30000, 44100, 30000}, {60000, 44100, 40000}}},
        {"a gap of silence", {{0, 44100, 50000}, {2 * second, 44100, 1000}}},
        {"a block back over what was sent", {{0, 44100, 60000}, {40000, 44100, 30000}}},
        {"half the rate", {{0, 22050, 30000}, {60000, 22050, 10000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundTrack whole, forgetting;
        std::int64_t sent = 0;
        int seed = 0;
        for (const Block& b : c.blocks) {
            std::vector<std::int16_t> s = samplesOf(b, ++seed);
            std::int64_t ns = soundFrameNs(b.startFrame);
            soundPlace(whole, ns, b.rate, s.data(), std::size_t(b.frames));
            soundPlace(forgetting, ns, b.rate, s.data(), std::size_t(b.frames));
            // Sent up to a little before the block's end, as the recording does at each retrace.
            sent = std::max(sent, forgetting.first + std::int64_t(forgetting.samples.size() / 2) - 10000);
            soundExtendTo(forgetting, sent);
            soundForget(forgetting, sent);
        }
        ASSERT_GT(forgetting.first, 0) << "something was forgotten";
        ASSERT_FALSE(forgetting.samples.empty());
        std::int64_t end = forgetting.first + std::int64_t(forgetting.samples.size() / 2);
        soundExtendTo(whole, end);
        ASSERT_EQ(std::int64_t(whole.samples.size() / 2), end);
        std::vector<std::int16_t> tail(whole.samples.begin() + forgetting.first * 2, whole.samples.end());
        EXPECT_EQ(forgetting.samples, tail);
        EXPECT_EQ(soundAt(forgetting, end - 1), forgetting.samples.data() + forgetting.samples.size() - 2);
    }
}

}  // namespace
