// SPDX-License-Identifier: MIT
// The page's clocks as the program reads them: by when a note must be known heard, so that its
// picture comes on the first animation frame after it, and the smoothing of the worklet's steps.
#include "page_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Frames 16 ms apart, one at 100000 us; the page takes its picture 3 ms before each.
PageClock framesAt(std::int32_t frameUs, std::int32_t polledUs) {
    return PageClock{0, 0, frameUs, 16000, polledUs, 3000};
}

}  // namespace

TEST(PageClock, ANoteIsKnownJustAfterTheTakeForTheFrameBeforeTheOneItIsHeardBy) {
    struct Case {
        const char* what;
        std::int32_t frameUs, polledUs, nowUs, expectedInUs;
    };
    const Case cases[] = {
        // The take for the frame at 100000 came at 97000: now the frame at 116000 is the next.
        {"just after a take", 100000, 100000, 97001, 116000 - 97001},
        {"between two takes", 100000, 100000, 105000, 116000 - 105000},
        {"at the next take", 100000, 100000, 113000, 116000 - 113000},
        // Its time has come, but that take has not been made (a late timer): not for the frame after.
        {"a take that is late", 100000, 100000, 113500, 116000 - 113500},
        {"a take made", 100000, 116000, 113500, 132000 - 113500},
        // Frames known from one further on (the page's clock can be a little ahead of the program's).
        {"before the frame known", 100000, 84000, 90000, 100000 - 90000},
        {"one frame before it, to the microsecond", 100000, 84000, 81000, 100000 - 81000},
        {"across the clock's wrap", -2147481648, -2147481648, 2147478647, 7001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageShowingInUs(framesAt(c.frameUs, c.polledUs), c.nowUs), c.expectedInUs) << c.what;
    EXPECT_EQ(pageShowingInUs(PageClock{0, 0, 100000, 0, 100000, 3000}, 105000), 0) << "frames not known yet: now";
}

TEST(PageClock, TheWorkletsStepsAreTakenAtTheMomentTheyAreRendered) {
    // 512 frames at once every 11.61 ms at 44.1 kHz, looked at every millisecond: the smoothed
    // count runs on the line through the steps' tops, the rendering's own moment.
    constexpr double kRate = 44100;
    RenderedSmoother smoother;
    double worst = 0;
    for (std::int64_t us = 1000000; us < 2000000; us += 1000) {
        std::int64_t steps = (us - 1000000) * 441 / 512 / 10000 + 1;  // steps rendered by now
        double smoothed = smoother.note(std::int32_t(steps * 512), us, kRate);
        double tops = 512 + (double(us) - 1000000) * kRate / 1e6;
        if (us >= 1300000) worst = std::max(worst, std::fabs(smoothed - tops));
    }
    EXPECT_LT(worst, 50) << "frames off the line through the steps' tops";

    // Rendering that restarts (another audio context) is taken as it is after a quarter second.
    smoother.note(0, 3000000, kRate);
    double restarted = smoother.note(4410, 3300000, kRate);
    EXPECT_NEAR(restarted, 4410, 1);
}
