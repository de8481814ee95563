// SPDX-License-Identifier: MIT
// The 10 bytes of "MSE.CFG": device (0 none, 1..6), base port, IRQ, DMA and a reserved word,
// each 16-bit little-endian.
#pragma once
#include <array>
#include <cstdint>

struct MseConfig {
    std::uint16_t device = 0;
    std::uint16_t port = 0;
    std::uint16_t irq = 0;
    std::uint16_t dma = 0;
};

inline std::array<std::uint8_t, 10> mseConfigBytes(const MseConfig& c) {
    const std::uint16_t words[5] = {c.device, c.port, c.irq, c.dma, 0};
    std::array<std::uint8_t, 10> out{};
    for (int i = 0; i < 5; ++i) {
        out[std::size_t(2 * i)] = std::uint8_t(words[i]);
        out[std::size_t(2 * i + 1)] = std::uint8_t(words[i] >> 8);
    }
    return out;
}
