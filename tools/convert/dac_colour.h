// SPDX-License-Identifier: MIT
// Colour components between the DAC's 6 bits and PNG's 8 bits.
#pragma once
#include <cstdint>

namespace convert {

// The 8-bit value a DAC component shows. The DAC keeps only the low 6 bits, so a file value
// above 63 shows as its low 6 bits; 0..63 maps onto 0..255 (63 -> 255). Any thread.
inline std::uint8_t dacTo8(std::uint8_t v) {
    v &= 63;
    return std::uint8_t(v * 4 + v / 16);
}

// The DAC value for an 8-bit component (0..255 -> 0..63); dacTo6(dacTo8(v)) == v for v <= 63.
inline std::uint8_t dacTo6(std::uint8_t v) { return std::uint8_t(v >> 2); }

}  // namespace convert
