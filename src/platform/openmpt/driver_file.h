// SPDX-License-Identifier: MIT
// The layout of our sound-device driver files (*.MSE): an identification string, then the output
// format that the device gives. The asset maker writes them, the engine reads them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The output a sound device gives: the engine renders at this rate and reduces its sound to this
// sample size and channel count, as the card would.
struct DeviceFormat {
    std::uint32_t rate = 44100;  // frames per second, 8000..48000
    std::uint8_t bits = 16;      // 8 or 16
    std::uint8_t channels = 2;   // 1 (mono) or 2 (stereo)
};

// File layout, all numbers little-endian:
//   0  16 bytes  identification "SNORKELVISAN MSE"
//  16   2        layout version (1)
//  18  32        device name, NUL-padded ASCII
//  50   4        rate in Hz
//  54   1        bits per sample
//  55   1        channels
constexpr char kDriverIdentification[16] = {'S', 'N', 'O', 'R', 'K', 'E', 'L', 'V',
                                            'I', 'S', 'A', 'N', ' ', 'M', 'S', 'E'};
constexpr std::uint16_t kDriverLayoutVersion = 1;
constexpr std::size_t kDriverNameSize = 32;
constexpr std::size_t kDriverFileSize = 56;

// The bytes of a driver file for device `name` (at most 31 characters) giving `format`.
inline std::vector<std::uint8_t> driverFileBytes(const std::string& name, const DeviceFormat& format) {
    std::vector<std::uint8_t> out(kDriverFileSize, 0);
    for (std::size_t i = 0; i < sizeof kDriverIdentification; ++i) out[i] = std::uint8_t(kDriverIdentification[i]);
    out[16] = std::uint8_t(kDriverLayoutVersion);
    out[17] = std::uint8_t(kDriverLayoutVersion >> 8);
    for (std::size_t i = 0; i < name.size() && i + 1 < kDriverNameSize; ++i) out[18 + i] = std::uint8_t(name[i]);
    for (int b = 0; b < 4; ++b) out[50 + b] = std::uint8_t(format.rate >> (8 * b));
    out[54] = format.bits;
    out[55] = format.channels;
    return out;
}
