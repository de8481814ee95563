// SPDX-License-Identifier: MIT
// The checksum that trace lines give for pictures and palettes.
#include "../trace.h"

std::uint32_t traceChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}
