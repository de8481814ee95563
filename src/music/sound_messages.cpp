// SPDX-License-Identifier: MIT
// The driver and load messages, one table each.
#include "sound_messages.h"

namespace {

// Index: result code of engineOpenDriver; 5 has no text of its own.
const char* const kDriverMessages[13] = {
    nullptr,
    "Base I/O address autodetection failure\n",
    "IRQ level autodetection failure\n",
    "DMA channel autodetection failure\n",
    "DMA channel not supported\n",
    nullptr,
    "Sound device does not respond\n",
    "Memory control blocks destroyed\n",
    "Insufficient memory for mixing buffers\n",
    "Insufficient memory for MSE file\n",
    "MSE has invalid identification string (corrupt/non-existant)\n",
    "MSE disk read failure\n",
    "MVSOUND.SYS not loaded (required for PAS use)\n",
};
// The "%u" takes the code that startSound passes along with whichever message it gets; the table
// texts have no conversion and leave it unused.
const char kUnknownDriverError[] = "Unknown error on MSE startup %u\n";

// Index: result code in loadStatus.
const char* const kLoadMessages[7] = {
    nullptr,           "Module is corrupt\n",     "Could not autodetect module type\n", "Bad format ID\n",
    "Out of memory\n", "Cannot unpack samples\n", "AdLib samples not supported\n",
};
const char kUnknownLoadError[] = "Unknown load error: %u\n";

}  // namespace

// Codes 0 and 5 have null entries and codes from 13 up have none, so all of these get the numbered
// text: 5 prints "Unknown error on MSE startup 5". The range test has to come first, as it keeps
// the index inside the table.
const char* driverMessage(std::uint8_t code) {
    if (code < 13 && kDriverMessages[code]) return kDriverMessages[code];
    return kUnknownDriverError;
}

// Same lookup with seven entries: 6 gives the AdLib text, 7 gives "Unknown load error: 7".
const char* loadMessage(std::uint16_t code) {
    if (code < 7 && kLoadMessages[code]) return kLoadMessages[code];
    return kUnknownLoadError;
}
