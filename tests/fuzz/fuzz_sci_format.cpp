// SPDX-License-Identifier: MIT
// Fuzz target: the tools' .sci reader; a file it accepts must write back byte for byte.
#include <cstdint>
#include <string>

#include "sci_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    formats::SciImage picture;
    std::string error;
    if (!formats::parseSci(bytes, picture, &error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (formats::serializeSci(picture) != bytes) __builtin_trap();
    return 0;
}
