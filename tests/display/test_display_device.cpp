// SPDX-License-Identifier: MIT
// The display device on the virtual machine's VGA model.
#include <gtest/gtest.h>

#include <cstring>

#include "display/display.h"
#include "platform/common/vga_state.h"
#include "platform/virtual/virtual_machine.h"
#include "support/isolated_run.h"

// Drives the display calls and checks them by reading back palette entries, screen bytes and the
// virtual clock. The tests that share this process reset the VGA state first where they depend on
// it; the last one needs untouched program state and so runs isolated.
TEST(DisplayDevice, PaletteEntriesReadBackAsTheDacKeepsThem) {
    vgaReset();
    setGraphicsMode();
    struct Case {
        std::uint8_t in, out;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{63, 63}, Case{64, 0}, Case{70, 6}, Case{255, 63}}) {
        // The DAC keeps six bits: 70 mod 64 = 6. Green gets the complement, 63 - 6 = 57, which
        // never equals red or blue, so a swap with green fails.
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
    // Values stay below 64 and so read back unchanged; entry 255 holds 43, 50, 57.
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
    // The pattern repeats only every 256 bytes, so shifted pixels would not match. Pixel 0 is 7,
    // the colour changed below.
    for (int i = 0; i < kScreenBytes; ++i) b.pixels[i] = std::uint8_t(i * 31 + 7);
    showBuffer(&b);
    grabScreen(&grabbed);
    EXPECT_EQ(std::memcmp(grabbed.pixels, b.pixels, kScreenBytes), 0);
    // A DAC change recolours what is shown without touching a pixel.
    setPaletteEntry(7, 1, 2, 3);
    EXPECT_EQ(std::memcmp(screen()->pixels, b.pixels, kScreenBytes), 0);
    EXPECT_EQ(drawTarget, screen()->pixels);
}

TEST(DisplayDevice, WaitRetraceReturnsAtEachRetraceStartEvery14268MicrosecondsAndLetsOneInProgressPass) {
    // Mode 13h refreshes at 70.086 Hz: a retrace starts every 14.268 ms.
    const double periodNs = 14.268e6, halfAMicrosecond = 500;
    waitRetrace();
    const std::int64_t start = virtualNowNs();
    // Outside a retrace (3.5 refreshes on): returns at the next start, the fourth.
    virtualAdvanceTo(start + 50000000);
    waitRetrace();
    const std::int64_t fourth = virtualNowNs();
    EXPECT_NEAR(double(fourth - start), 4 * periodNs, 4 * halfAMicrosecond);
    // Inside one: returns at the start after it.
    virtualAdvanceTo(fourth + 10000);
    waitRetrace();
    EXPECT_NEAR(double(virtualNowNs() - fourth), periodNs, halfAMicrosecond);
    // Retrace after retrace, for ten seconds.
    const std::int64_t from = virtualNowNs();
    for (int i = 0; i < 701; ++i) waitRetrace();
    EXPECT_NEAR(701e9 / double(virtualNowNs() - from), 70.086, 0.0005);
}

namespace {
int showMainBufferAtStart() {
    setGraphicsMode();
    // Colour 0 is made other than black, so the zeros expected in the result are pixel values, not
    // colours.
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
