// SPDX-License-Identifier: MIT
// Drawing sprites into a frame buffer over a saved background, clipped to the picture. Program
// thread only; nothing here fails or ends the program.
#pragma once
#include <cstdint>

#include "display/display.h"
#include "sprite.h"

// Saves the background under the sprite's rectangle at (x, y) into sprite->saved, draws its
// non-transparent pixels, and records (x, y) in lastX, lastY. Only positions inside the
// 320x200 picture are read or written; x and y may be anywhere.
void drawSpriteTo(Sprite* sprite, std::int16_t x, std::int16_t y, FrameBuffer* buffer);

// Writes the saved background back at (lastX, lastY), every pixel of it (transparent ones too),
// inside the picture only.
void restoreSpriteTo(const Sprite* sprite, FrameBuffer* buffer);
