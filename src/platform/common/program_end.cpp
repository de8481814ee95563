// SPDX-License-Identifier: MIT
// The catch around the program's entry point that the window and the page share.
#include "program_end.h"

#include <cstdio>
#include <exception>

int runProgramEntry(int (*entry)(), const char* programName) {
    try {
        return entry();
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", programName, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: the program failed\n", programName);
    }
    return 1;
}
