// SPDX-License-Identifier: MIT
// The converter's four commands on files, and its command line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "colour_quantise.h"

namespace convert {

// Each reads `in` whole, converts it (picture_png.h, sprite_png.h) and writes `out` through
// formats::writeFileAtomically, so `out` is either untouched or complete. `base` is the palette
// base 0..255. On failure returns false with a message in *error that names the file; `notes`
// receives remarks worth showing. Any thread; two calls must not write the same `out` at once.
bool convertSciToPng(const std::string& in, const std::string& out, std::vector<std::string>& notes,
                     std::string* error);
bool convertPngToSci(const std::string& in, const std::string& out, std::vector<std::string>& notes, std::string* error,
                     const QuantiseOptions& options = {});
bool convertSprToPng(const std::string& in, const std::string& out, std::uint8_t base, std::vector<std::string>& notes,
                     std::string* error);
bool convertPngToSpr(const std::string& in, const std::string& out, std::uint8_t base, std::vector<std::string>& notes,
                     std::string* error, const QuantiseOptions& options = {});

// The usage text that --help prints.
const char* convertUsage();

// Runs the command line `args` (without the program name): the usage or the version on the
// standard output for --help and --version, messages and notes on the standard error (a usage
// error as one line and a pointer to --help). Returns the exit status: 0 done, 1 conversion
// failed (or --help could not be written), 2 wrong usage.
int runConvert(const std::vector<std::string>& args);

}  // namespace convert
