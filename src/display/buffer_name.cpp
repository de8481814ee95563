// SPDX-License-Identifier: MIT
// How trace lines name a frame buffer.
#include "buffer_name.h"

const char* bufferName(const FrameBuffer* buffer) {
    if (buffer == &mainBuffer) return "main";
    if (buffer == &altBuffer) return "alt";
    return "other";
}
