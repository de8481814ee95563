// SPDX-License-Identifier: MIT
// snorkelvisan-convert: pictures and sprites to PNG and back (usage in convertUsage).
#include "convert_command.h"
#include "platform/common/command_line.h"

#include <cstdio>

int main(int argc, char** argv) {
    cli::startProgram("snorkelvisan-convert");
    std::vector<std::string> args(argv + 1, argv + argc);
    return convert::runConvert(args);
}
