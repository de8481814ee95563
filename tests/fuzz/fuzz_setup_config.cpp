// SPDX-License-Identifier: MIT
// Fuzz target: snorkelvisan-setup's readers, an existing "MSE.CFG" of any content and typed
// answers of any text; what they accept must be in range and write back unchanged.
#include <cstdint>
#include <string>

#include "config_file.h"
#include "fuzz_support.h"
#include "setup_values.h"

namespace {

// Each input is used twice: checkConfigFile writes it to disk as the settings file and reads it
// back, then checkAnswers passes the same bytes as text to the parsers of typed answers. A broken
// rule traps, which the fuzzer records as a crash, while a proper refusal just returns.
// LLVMFuzzerInitialize must run first, because the file is written to the current directory.
void checkConfigFile(const std::uint8_t* data, std::size_t size) {
    writeFuzzFile(kConfigFile, data, size);
    MseConfig config;
    if (!readConfig(config)) {
        // Ten bytes with a little-endian device word of at most 6 must be accepted, so 06 00
        // passes and 07 00 may be refused. The size test comes first to keep data[0] and data[1]
        // within the input.
        if (size >= 10 && (data[0] | data[1] << 8) <= 6) __builtin_trap();  // a good file refused
        return;
    }
    if (size < 10 || config.device > 6 || config.port != (data[2] | data[3] << 8)) __builtin_trap();
    std::string error;
    MseConfig again;
    if (!writeConfig(config, error) || !readConfig(again) || again.device != config.device ||
        again.port != config.port || again.irq != config.irq || again.dma != config.dma)
        __builtin_trap();
}

void checkAnswers(const std::string& text) {
    int device = parseDevice(text);
    // -1 is the one value allowed outside the device numbers 0 to 6.
    if (device < -1 || device > 6) __builtin_trap();
    std::uint16_t value = 0;
    std::string error;
    if (parsePort(text, value, error)) {
        std::uint16_t back = 0;
        if (value < 0x200 || value > 0x3F0 || !parsePort(portText(value), back, error) || back != value)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    // Cleared so that a message left by the previous parser cannot hide a refusal without one.
    error.clear();
    if (parseIrq(text, value, error)) {
        if (value != 2 && value != 3 && value != 5 && value != 7 && value != 9 && value != 10 && value != 11 &&
            value != 12 && value != 15)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    error.clear();
    if (parseDma(text, value, error)) {
        if (value == 2 || value == 4 || value > 7) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkConfigFile(data, size);
    checkAnswers(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
