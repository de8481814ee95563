// SPDX-License-Identifier: MIT
// How trace lines name a frame buffer. It neither fails nor ends the program.
#pragma once
#include "display.h"

// "main" for mainBuffer, "alt" for altBuffer, "other" for any other.
const char* bufferName(const FrameBuffer* buffer);
