// SPDX-License-Identifier: MIT
// The web backend's threads on the desktop, where the thread sanitizer can watch them: this test
// is the page (its presenter at every frame, the click, a key), page_stand_in.cpp its audio
// worklet, and the demo runs on a thread of its own with the engine's render thread beside it, as
// in the browser. Built with SNV_TSAN (make test-tsan), a data race between them fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "page_stand_in.h"
#include "demo/demo.h"
#include "platform/services.h"

namespace {

constexpr std::uint32_t kSpaceUsage = 0x2C;
constexpr int kKeyTaken = 1;

// The page's animation frames, `gap` apart (none: as often as it can, so that every moment of the
// program's thread meets one).
void presentFor(std::chrono::milliseconds time, int* pictures, std::chrono::microseconds gap) {
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        if (webPagePresent(640, 400)) ++*pictures;
        std::this_thread::sleep_for(gap);
    }
}

}  // namespace

TEST(WebThreads, ThePageAndTheProgramRunSideBySideFromThePowerOnScreenToTheEnd) {
    ASSERT_EQ(chdir(SNV_TEST_DATA_DIR), 0) << SNV_TEST_DATA_DIR;
    int status = -1;
    std::thread program([&] { status = platformStart(0, nullptr, demoMain); });
    ASSERT_TRUE(pageWaitReady(std::chrono::seconds(10)));

    // The power-on screen with its blinking cursor, before and right after the click.
    int pictures = 0;
    presentFor(std::chrono::milliseconds(300), &pictures, std::chrono::milliseconds(2));
    EXPECT_GE(pictures, 1);
    webPageStart();
    presentFor(std::chrono::milliseconds(50), &pictures, std::chrono::microseconds(0));

    // A second of the song heard, then a key: the closing picture, the credits and the end.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (webSoundPlayedFrames() < 44100 && std::chrono::steady_clock::now() < limit)
        presentFor(std::chrono::milliseconds(20), &pictures, std::chrono::milliseconds(2));
    EXPECT_GE(webSoundPlayedFrames(), 44100u);
    EXPECT_GT(webSoundPeak(), 0u);
    EXPECT_EQ(webPageKeyDown(kSpaceUsage, ' ', ' ', 0, 0, 0), kKeyTaken);
    const int beforeTheKey = pictures;

    int ended = -1;
    while (!pageEnded(&ended) && std::chrono::steady_clock::now() < limit)
        presentFor(std::chrono::milliseconds(20), &pictures, std::chrono::milliseconds(2));
    ASSERT_EQ(ended, 0) << "the demo has not ended by itself after the key";
    program.join();
    EXPECT_EQ(status, 0);
    EXPECT_GT(pictures, beforeTheKey) << "the closing picture (3 s on screen) did not reach the page";

    // The key stopped the song while it sounded: it fades out into the silence (its last 0.2 ms
    // below -50 dBFS) rather than stopping mid-wave, which clicks.
    const std::vector<std::int16_t>& sound = pagePlayedSound();
    std::size_t silence = sound.size();
    while (silence > 0 && sound[silence - 1] == 0) --silence;
    ASSERT_GT(silence, 2u * 44100) << "the song was heard for a second";
    auto peak = [&](std::size_t from, std::size_t to) {
        int p = 0;
        for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(int(sound[i])));
        return p;
    };
    EXPECT_GT(peak(silence - 2 * 4410, silence - 2 * 441), 1000) << "the song sounds (-30 dBFS) as the key comes";
    EXPECT_LE(peak(silence - 2 * 9, silence), 103);
}
