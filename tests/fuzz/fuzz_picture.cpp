// Fuzz target: a picture file of any content read by loadPicture and shown.
#include <cstdint>

#include "display/display.h"
#include "fuzz_file_target.h"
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

const FileFuzzTarget kFileFuzzTarget{"fuzz.sci", showPicture, nullptr, -1, 0, nullptr};
