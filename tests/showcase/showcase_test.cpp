// SPDX-License-Identifier: MIT
// The showcase run once on the virtual machine and watched frame by frame: its scroller gets
// through the whole text before the show ends, and both flags wave with a visible ripple.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "showcase.h"
#include "showcase_art.h"

namespace {

constexpr int kStripTop = 179, kStripRows = 20;  // the scroller's rows

// A panel of the show: its inside, where a flag waves.
struct Panel {
    int left, top, right, bottom;  // inclusive
};
constexpr Panel kWavePanel{217, 31, 314, 97};
constexpr Panel kBufferPanel{5, 103, 102, 169};

// How a flag looked in one frame: how far its left edge moves over its rows, and how often that
// edge turns back (once per half cycle of the wave).
struct Ripple {
    int rows = 0, spread = 0, turns = 0;
};

Ripple rippleIn(const std::uint8_t* pixels, const Panel& p) {
    Ripple r;
    std::vector<int> edge;
    for (int y = p.top; y <= p.bottom; ++y)
        for (int x = p.left; x <= p.right; ++x) {
            const std::uint8_t v = pixels[y * 320 + x];
            if (v == kFlagBlue || v == kFlagYellow) {
                edge.push_back(x);
                break;
            }
        }
    r.rows = int(edge.size());
    if (edge.empty()) return r;
    auto [lo, hi] = std::minmax_element(edge.begin(), edge.end());
    r.spread = *hi - *lo;
    int direction = 0;
    for (std::size_t i = 1; i < edge.size(); ++i) {
        const int d = edge[i] > edge[i - 1] ? 1 : edge[i] < edge[i - 1] ? -1 : 0;
        if (d != 0 && direction != 0 && d != direction) ++r.turns;
        if (d != 0) direction = d;
    }
    return r;
}

struct Watch {
    std::vector<std::uint8_t> strip;
    std::int64_t lastStripChangeNs = 0;
    int flagFrames = 0;
    Ripple flattest[2] = {{0, 1000, 1000}, {0, 1000, 1000}};  // the least rippled frame of each flag
};

void watchFrame(void* context, const VirtualFrame& frame) {
    Watch& w = *static_cast<Watch*>(context);
    if (frame.mode != kModeGraphics) return;
    const std::uint8_t* strip = frame.pixels + kStripTop * 320;
    if (w.strip.empty() || std::memcmp(w.strip.data(), strip, kStripRows * 320) != 0) {
        w.strip.assign(strip, strip + kStripRows * 320);
        w.lastStripChangeNs = frame.atNs;
    }
    const Panel* panels[2] = {&kWavePanel, &kBufferPanel};
    bool both = true;
    Ripple seen[2];
    for (int i = 0; i < 2; ++i) {
        seen[i] = rippleIn(frame.pixels, *panels[i]);
        both = both && seen[i].rows >= 20;
    }
    if (!both) return;  // before the first flags are drawn
    ++w.flagFrames;
    for (int i = 0; i < 2; ++i) {
        w.flattest[i].spread = std::min(w.flattest[i].spread, seen[i].spread);
        w.flattest[i].turns = std::min(w.flattest[i].turns, seen[i].turns);
    }
}

class Showcase : public ::testing::Test {
protected:
    static Watch watch;
    static int status;
    static void SetUpTestSuite() {
        std::filesystem::current_path(SNV_TEST_DATA_DIR);
        VirtualConfig config;
        config.recordTrace = false;
        config.onFrame = watchFrame;
        config.frameContext = &watch;
        status = virtualRun(showcaseMain, config);
    }
};
Watch Showcase::watch;
int Showcase::status = -1;

// The text, in English and then in Swedish, is 383 characters of 17 columns; at three columns
// a frame (70.086 frames a second) the last one has come in after 31 s. The strip moves until
// then, and the show ends by itself.
TEST_F(Showcase, ScrollerShowsBothLanguagesToTheirEnd) {
    EXPECT_EQ(status, 0);
    EXPECT_GE(watch.lastStripChangeNs, 30'900'000'000LL);
    EXPECT_LE(watch.lastStripChangeNs, 31'200'000'000LL);
}

// Each flag, in every frame, bends through more than a whole cycle of its wave, its left edge
// moving at least eight pixels: a ripple that reads as a wave, not a lean.
TEST_F(Showcase, BothFlagsRippleInEveryFrame) {
    EXPECT_GT(watch.flagFrames, 2000);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the wave through the pixel primitives" : "the wave into a buffer");
        EXPECT_GE(watch.flattest[i].spread, 8);
        EXPECT_GE(watch.flattest[i].turns, 2);
    }
}

}  // namespace
