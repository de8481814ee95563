// SPDX-License-Identifier: MIT
// Sprite effects on drawTarget: a save-draw-restore pair through the pixel primitives, rows
// shifted by a sine wave (also into a frame buffer), and scaling. Program thread only.
#pragma once
#include <cstdint>

#include "display/display.h"
#include "sprite.h"

// The sprite and the buffer stay the caller's; nothing keeps a pointer to them after a call.
// None of these clips by design: callers keep every position inside the 320x200 picture (the
// limits are given per operation). A point outside it is dropped, and no byte outside the
// target or the sprite's pixels is ever read or written. Nothing here fails or ends the program.

// Saves the screen under the sprite at (x, y) into sprite->saved (read with getPixel, from the
// screen), draws its non-transparent pixels with putPixel, and records (x, y) in lastX, lastY.
// Limits: 0 <= x, x + width <= 320, 0 <= y, y + height <= 200.
void drawSprite(Sprite* sprite, std::int16_t x, std::int16_t y);

// Writes sprite->saved back at (lastX, lastY) with putPixel, every pixel. Same limits.
void restoreSprite(const Sprite* sprite);

// Draws every pixel of the sprite (transparent ones too) at (x, y), row r shifted sideways by
// trunc(sin(phase_r * 3.0 / period) * amplitude), where phase_0 = phase and each next row's phase
// is the 32-bit float nearest to the previous one + 0.1. Limits: the rows as for drawSprite,
// 0 <= x - |amplitude|, x + |amplitude| + width <= 320, period not 0 (a row whose shift cannot
// be computed, as with period 0, lies off the picture and is dropped).
void drawSpriteWave(Sprite* sprite, std::int16_t x, std::int16_t y, std::int16_t period, std::int16_t amplitude,
                    float phase);

// The same wave stored directly into `buffer` (a whole 64000-byte frame buffer) instead of
// through putPixel.
void drawSpriteWaveTo(Sprite* sprite, std::int16_t x, std::int16_t y, std::int16_t period, std::int16_t amplitude,
                      float phase, FrameBuffer* buffer);

// Draws the sprite stretched or shrunk to targetWidth x targetHeight pixels at (x, y), skipping
// transparent pixels. The source position runs on in 32-bit floats across target rows, so a
// step that falls just short of the width makes the image lean to the right row by row.
// Limits: targetWidth, targetHeight >= 1 (smaller sizes draw nothing), 0 <= x,
// x + targetWidth <= 320, 0 <= y, y + targetHeight <= 200.
void drawSpriteScaled(Sprite* sprite, std::int16_t x, std::int16_t y, std::int16_t targetWidth,
                      std::int16_t targetHeight);
