// SPDX-License-Identifier: MIT
// The page's clocks as the program reads them (page_clock.h).
#include "page_clock.h"

#include <algorithm>

std::int32_t pageUsBetween(std::int32_t earlier, std::int32_t later) {
    return std::int32_t(std::uint32_t(later) - std::uint32_t(earlier));
}

std::int32_t pageShowingInUs(const PageClock& c, std::int32_t nowUs) {
    if (c.intervalUs <= 0) return 0;
    // The first frame whose take is still to come: its time less the lead is after now.
    std::int32_t sinceFrame = pageUsBetween(c.frameUs, nowUs) + c.leadUs;
    std::int32_t frames = sinceFrame >= 0 ? sinceFrame / c.intervalUs + 1 : -((-sinceFrame - 1) / c.intervalUs);
    std::int32_t next = pageUsBetween(nowUs, c.frameUs) + frames * c.intervalUs;
    std::int32_t afterTaken = pageUsBetween(nowUs, c.polledUs) + c.intervalUs;
    return std::min(next, afterTaken);
}

double RenderedSmoother::note(std::int32_t rendered, std::int64_t nowUs, double rate) {
    double atRate = rate * double(nowUs) / 1e6;
    double ahead = double(rendered) - atRate;
    std::int64_t bucket = nowUs / kBucketUs;
    std::int64_t buckets = std::int64_t(most_.size());
    if (bucket_ < 0 || bucket - bucket_ >= buckets) most_.fill(ahead);
    for (std::int64_t b = std::max(bucket_ + 1, bucket - buckets + 1); b <= bucket; ++b)
        most_[std::size_t(b % buckets)] = ahead;
    bucket_ = bucket;
    double& most = most_[std::size_t(bucket % buckets)];
    most = std::max(most, ahead);
    return *std::max_element(most_.begin(), most_.end()) + atRate;
}
