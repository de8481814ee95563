// SPDX-License-Identifier: MIT
// The fuzz entry points of every target that fuzzes one data file.
#include "fuzz_file_target.h"

#include <cstddef>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzFolder();
    if (kFileFuzzTarget.prepare) kFileFuzzTarget.prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileFuzzTarget& t = kFileFuzzTarget;
    writeFuzzFile(t.file, data, size);
    int status = runFuzzEntry(t.run, t.keyAtNs);
    if (t.afterRun) t.afterRun();
    if (status != 0 && status != t.otherStatus) __builtin_trap();
    return 0;
}
