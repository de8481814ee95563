// Fuzz target: a picture file of any content read by loadPicture and shown.
#include <cstdint>

#include "display/display.h"
#include "fuzz_support.h"
#include "gfx/picture.h"

namespace {

int showPicture() {
    setGraphicsMode();
    loadPicture("fuzz.sci", &mainBuffer, &mainPalette);
    showBuffer(&mainBuffer);
    setPalette(&mainPalette);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFuzzFile("fuzz.sci", data, size);
    if (runFuzzEntry(showPicture) != 0) __builtin_trap();
    return 0;
}
