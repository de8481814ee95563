// SPDX-License-Identifier: MIT
// The random generator against draws worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>

#include "demo/random.h"

TEST(RandomGenerator, GivesTheDrawsWorkedOutByHand) {
    // Unseeded, the state is 1: 1 * 22695477 + 1 = 22695478 = 0x015A_4E36, bits 16..30 = 0x15A = 346.
    EXPECT_EQ(randomNext(), 346);
    struct Case {
        std::uint16_t seed;
        std::uint16_t draws[3];
    };
    const Case cases[] = {
        // Seed 0: the first state is 1, whose bits 16..30 are 0; then as unseeded.
        {0, {0, 346, 130}},
        {1, {346, 130, 10982}},
        // The virtual calendar's seed, 857174400 mod 65536: the first state is 0x89AC_7F81,
        // whose bit 31 is dropped: 0x89AC & 0x7FFF = 2476.
        {29056, {2476, 25577, 18463}},
        {0xFFFF, {19674, 22826, 13739}},
    };
    for (const Case& c : cases) {
        randomSeed(c.seed);
        for (std::uint16_t want : c.draws) EXPECT_EQ(randomNext(), want) << "seed " << c.seed;
    }
}
