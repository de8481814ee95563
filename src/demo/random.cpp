// SPDX-License-Identifier: MIT
// The random generator.
#include "random.h"

#include "platform/trace.h"

namespace {
std::uint32_t state = 1;
}

void randomSeed(std::uint16_t seed) {
    state = seed;
    traceEvent("seed %u", unsigned(seed));
}

std::uint16_t randomNext() {
    state = state * 22695477u + 1u;
    // From state 1 the step gives 22695478, and 22695478 >> 16 is 346, the first value without a
    // seed.
    const auto value = std::uint16_t((state >> 16) & 0x7FFF);
    traceEvent("random %u", unsigned(value));
    return value;
}
