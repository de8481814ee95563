// The random generator.
#include "random.h"

namespace {
std::uint32_t state = 1;
}

void randomSeed(std::uint16_t seed) { state = seed; }

std::uint16_t randomNext() {
    state = state * 22695477u + 1u;
    return std::uint16_t((state >> 16) & 0x7FFF);
}
