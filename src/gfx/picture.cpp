// SPDX-License-Identifier: MIT
// loadPicture: three block reads, header, palette, pixels.
#include "picture.h"

#include "file_error.h"
#include "platform/services.h"

// Reads the file strictly in sequence: the header is read only to move the file position past its
// bytes, so that the palette and pixel reads land on their data.
void loadPicture(const char* file, FrameBuffer* buffer, Palette* palette) {
    std::int16_t handle = fileOpen(file);
    if (handle == -1) failOnMissingFile("Kan inte \x94ppna filen %s\nTryck en knapp!", file);
    std::uint8_t header[10];
    fileRead(handle, header, sizeof header);
    fileRead(handle, palette->rgb, sizeof palette->rgb);
    fileRead(handle, buffer->pixels, sizeof buffer->pixels);
    fileClose(handle);
}
