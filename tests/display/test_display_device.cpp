// SPDX-License-Identifier: MIT
// The display device on the virtual machine's VGA model.
#include <gtest/gtest.h>

#include <cstring>

#include "display/display.h"
#include "platform/common/vga_state.h"
#include "platform/virtual/virtual_machine.h"
#include "support/isolated_run.h"

TEST(DisplayDevice, PaletteEntriesReadBackAsTheDacKeepsThem) {
    vgaReset();
    setGraphicsMode();
    struct Case {
        std::uint8_t in, out;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{63, 63}, Case{64, 0}, Case{70, 6}, Case{255, 63}}) {
        setPaletteEntry(200, c.in, std::uint8_t(63 - c.out), c.in);
        std::uint8_t r, g, b;
        getPaletteEntry(200, &r, &g, &b);
        EXPECT_EQ(r, c.out) << int(c.in);
        EXPECT_EQ(g, 63 - c.out);
        EXPECT_EQ(b, c.out);
    }
}

TEST(DisplayDevice, SetPaletteLoadsAllEntriesInOrder) {
    vgaReset();
    setGraphicsMode();
    Palette p;
    for (int i = 0; i < 768; ++i) p.rgb[i] = std::uint8_t(i * 7 % 64);
    setPalette(&p);
    std::uint8_t r, g, b;
    getPaletteEntry(255, &r, &g, &b);
    EXPECT_EQ(r, p.rgb[765]);
    EXPECT_EQ(g, p.rgb[766]);
    EXPECT_EQ(b, p.rgb[767]);
    getPaletteEntry(0, &r, &g, &b);
    EXPECT_EQ(r, p.rgb[0]);
}

TEST(DisplayDevice, ShowThenGrabGivesTheBufferBackAndGraphicsModeClears) {
    vgaReset();
    setGraphicsMode();
    static FrameBuffer grabbed;
    grabScreen(&grabbed);
    for (std::uint8_t v : grabbed.pixels) ASSERT_EQ(v, 0);
    static FrameBuffer b;
    for (int i = 0; i < kScreenBytes; ++i) b.pixels[i] = std::uint8_t(i * 31 + 7);
    showBuffer(&b);
    grabScreen(&grabbed);
    EXPECT_EQ(std::memcmp(grabbed.pixels, b.pixels, kScreenBytes), 0);
    // A DAC change recolours what is shown without touching a pixel.
    setPaletteEntry(7, 1, 2, 3);
    EXPECT_EQ(std::memcmp(screen()->pixels, b.pixels, kScreenBytes), 0);
    EXPECT_EQ(drawTarget, screen()->pixels);
}

TEST(DisplayDevice, WaitRetraceReturnsAtTheStartOfARetraceAndLetsOneInProgressPass) {
    // Outside a retrace: returns at the next start. Inside one: returns at the start after it.
    virtualAdvanceTo(virtualNowNs() + 3 * kRefreshPeriodNs + kRefreshPeriodNs / 2);
    waitRetrace();
    std::int64_t first = virtualNowNs();
    EXPECT_EQ(first % kRefreshPeriodNs, 0);
    virtualAdvanceTo(first + 10000);  // still in the retrace
    waitRetrace();
    EXPECT_EQ(virtualNowNs(), first + kRefreshPeriodNs);
}

namespace {
int showMainBufferAtStart() {
    setGraphicsMode();
    setPaletteEntry(0, 9, 9, 9);
    showBuffer(&mainBuffer);
    return 0;
}
}  // namespace

TEST(DisplayDevice, MainBufferIsZeroBeforeAnyPictureWasLoaded) {
    RunResult r = runIsolated(showMainBufferAtStart, VirtualConfig{});
    ASSERT_EQ(r.status, 0);
    for (std::uint8_t v : r.screen) ASSERT_EQ(v, 0);
}
