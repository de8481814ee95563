// SPDX-License-Identifier: MIT
// Fuzz target: the tools' .spr reader; a file it accepts must write back byte for byte.
#include <cstdint>
#include <string>

#include "spr_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    formats::SprImage sprite;
    std::string error;
    if (!formats::parseSpr(bytes, sprite, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::vector<std::uint8_t> again;
    if (!formats::serializeSpr(sprite, again, &error) || again != bytes) __builtin_trap();
    return 0;
}
