// SPDX-License-Identifier: MIT
// The page's clocks as the program reads them (page.js writes them into the sound's shared words,
// audio_engine.cpp): which ring frame is heard when, when the page's animation frames come and for
// which one it last took its picture; and the worklet's rendering, smoothed, which the page may
// time the sound from. Times are the page's clock (performance.now()) in microseconds, modulo 2^32.
#pragma once
#include <array>
#include <cstdint>

struct PageClock {
    std::uint32_t heardFrame;  // the ring frame heard at heardUs
    std::int32_t heardUs;
    std::int32_t frameUs;     // when an animation frame was shown
    std::int32_t intervalUs;  // between two of them; 0 when not known
    std::int32_t polledUs;    // the frame for which the page last took a picture
    std::int32_t leadUs;      // how long before a frame the page takes its picture
};

// Microseconds from `earlier` to `later` on the page's clock, which wraps.
std::int32_t pageUsBetween(std::int32_t earlier, std::int32_t later);

// Microseconds from `nowUs` to the moment by which what is heard must be known now: a picture
// published after the page's take for one frame is shown on the next, so a note heard by the next
// frame must be known just after the take for the frame before it (and comes on the frame after
// its sound whatever the retrace, 14.3 ms, less than a frame, between), but never for a frame
// whose take before it the page has not made. 0 while the frames are not known.
std::int32_t pageShowingInUs(const PageClock& c, std::int32_t nowUs);

// The browser's audio thread renders a few quanta at a time, so the worklet's count of rendered
// context frames runs ahead in steps. Smoothed, each step is taken at the moment it is rendered:
// the count's lead over the rate at its most over the last quarter second. Looked at far more
// often than a step (the program thread polls every millisecond), it sees every step as it comes.
class RenderedSmoother {
public:
    void reset() { bucket_ = -1; }
    // Notes the count `rendered` at `nowUs` (not wrapped); returns the smoothed count at nowUs.
    double note(std::int32_t rendered, std::int64_t nowUs, double rate);

private:
    static constexpr std::int64_t kBucketUs = 25000;
    std::array<double, 10> most_{};  // the lead at its most in each of the last ten buckets
    std::int64_t bucket_ = -1;
};
