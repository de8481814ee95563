// SPDX-License-Identifier: MIT
// The sprite reader, the sprite palette load and sprites built from memory.
#include "sprite.h"

#include "display/display.h"
#include "file_error.h"
#include "platform/services.h"

namespace {

// A byte of the stream; past the end the stream gives -1, which keeps its low byte, 255.
std::uint8_t nextByte(ByteStream* stream) { return std::uint8_t(streamGetByte(stream)); }

}  // namespace

void loadSprite(Sprite* sprite, const char* file, std::uint8_t paletteBase, std::uint8_t transparentIndex) {
    sprite->transparent = std::uint8_t(paletteBase + transparentIndex);
    sprite->paletteBase = paletteBase;
    ByteStream* stream = streamOpen(file, "rb");
    if (!stream) failOnMissingFile("Kan inte \x94ppna filen %s\nTryck en knapp!", file);
    sprite->width = nextByte(stream);
    sprite->height = nextByte(stream);
    sprite->paletteCount = nextByte(stream);
    std::uint16_t size = std::uint16_t(sprite->width * sprite->height);
    sprite->pixels = static_cast<std::uint8_t*>(allocate(size));
    sprite->saved = static_cast<std::uint8_t*>(allocate(size));
    sprite->colours = static_cast<std::uint8_t*>(allocate(std::uint16_t(3 * sprite->paletteCount)));
    for (int i = 0; i < 3 * sprite->paletteCount; ++i) sprite->colours[i] = nextByte(stream);
    for (int k = 0; k < size; ++k) sprite->pixels[k] = std::uint8_t(paletteBase + nextByte(stream) - 1);
    streamClose(stream);
}

void applySpritePalette(const Sprite* sprite) {
    for (int i = 0; i < sprite->paletteCount; ++i) {
        setPaletteEntry(std::uint8_t(sprite->paletteBase + i), sprite->colours[3 * i], sprite->colours[3 * i + 1],
                        sprite->colours[3 * i + 2]);
    }
}

void makeSprite(Sprite* sprite, std::int8_t width, std::int8_t height, const std::uint8_t* source,
                std::uint8_t transparent) {
    // Negative sizes would make a negative product; such a sprite is empty rather than huge.
    if (width < 0 || height < 0) width = height = 0;
    std::uint16_t size = std::uint16_t(width * height);
    sprite->pixels = static_cast<std::uint8_t*>(allocate(size));
    sprite->saved = static_cast<std::uint8_t*>(allocate(size));
    sprite->width = std::uint8_t(width);
    sprite->height = std::uint8_t(height);
    sprite->transparent = transparent;
    for (int i = 0; i < size; ++i) sprite->pixels[i] = source[i];
}
