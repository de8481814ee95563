// SPDX-License-Identifier: MIT
// The sprite effects: pixel-by-pixel save, draw and restore, the sine-wave rows and scaling.
#include "sprite_effects.h"

#include <cmath>

#include "display/primitives.h"

namespace {

// Positions are formed as true sums, so that a wrap of 16 bits never brings one back inside.
void plot(int x, int y, std::uint8_t colour) {
    if (insidePicture(x, y)) putPixel(std::int16_t(x), std::int16_t(y), colour);
}

std::uint8_t sample(int x, int y) {
    std::uint8_t colour = 0;
    if (insidePicture(x, y)) getPixel(std::int16_t(x), std::int16_t(y), &colour);
    return colour;
}

// A row's shift: trunc(sin(phase * 3.0 / period) * amplitude), in double. False when it cannot
// be computed (period 0, a phase that is not a number): that row is not drawn.
bool waveShift(float phase, std::int16_t period, std::int16_t amplitude, int* shift) {
    const double s = std::trunc(std::sin(double(phase) * 3.0 / double(period)) * double(amplitude));
    if (!std::isfinite(s)) return false;
    *shift = int(s);
    return true;
}

// The next row's phase: the sum is taken in double and stored as a 32-bit float.
float nextPhase(float phase) { return float(double(phase) + 0.1); }

// The wave's rows, each shifted by its own amount, handed to `put` pixel by pixel (transparent
// pixels too); a row whose shift cannot be computed is left out.
template <class Put>
void waveRows(const Sprite* sprite, int x, int y, std::int16_t period, std::int16_t amplitude, float phase, Put put) {
    const int w = sprite->width, h = sprite->height;
    for (int r = 0; r < h; ++r) {
        int shift = 0;
        const bool drawn = waveShift(phase, period, amplitude, &shift);
        phase = nextPhase(phase);
        if (!drawn) continue;
        for (int c = 0; c < w; ++c) put(x + shift + c, y + r, sprite->pixels[r * w + c]);
    }
}

}  // namespace

void drawSprite(Sprite* sprite, std::int16_t x, std::int16_t y) {
    const int w = sprite->width, h = sprite->height;
    for (int r = 0, i = 0; r < h; ++r)
        for (int c = 0; c < w; ++c, ++i) sprite->saved[i] = sample(x + c, y + r);
    for (int r = 0, i = 0; r < h; ++r)
        for (int c = 0; c < w; ++c, ++i)
            if (sprite->pixels[i] != sprite->transparent) plot(x + c, y + r, sprite->pixels[i]);
    sprite->lastX = x;
    sprite->lastY = y;
}

void restoreSprite(const Sprite* sprite) {
    const int w = sprite->width, h = sprite->height;
    for (int r = 0, i = 0; r < h; ++r)
        for (int c = 0; c < w; ++c, ++i) plot(sprite->lastX + c, sprite->lastY + r, sprite->saved[i]);
}

void drawSpriteWave(Sprite* sprite, std::int16_t x, std::int16_t y, std::int16_t period, std::int16_t amplitude,
                    float phase) {
    waveRows(sprite, x, y, period, amplitude, phase, plot);
}

void drawSpriteWaveTo(Sprite* sprite, std::int16_t x, std::int16_t y, std::int16_t period, std::int16_t amplitude,
                      float phase, FrameBuffer* buffer) {
    waveRows(sprite, x, y, period, amplitude, phase, [buffer](int px, int py, std::uint8_t colour) {
        if (insidePicture(px, py)) buffer->pixels[py * kScreenWidth + px] = colour;
    });
}

void drawSpriteScaled(Sprite* sprite, std::int16_t x, std::int16_t y, std::int16_t targetWidth,
                      std::int16_t targetHeight) {
    if (targetWidth < 1 || targetHeight < 1) return;
    const int w = sprite->width, h = sprite->height;
    const int size = w * h;
    const float stepX = float(w) / float(targetWidth);
    const float stepY = float(h) / float(targetHeight);
    float srcX = 0.0f, srcY = 0.0f;
    // The source position is not reset per target row: it only wraps when it reaches the width.
    for (int i = 0; i < targetHeight; ++i) {
        for (int j = 0; j < targetWidth; ++j) {
            const double index = std::floor(double(srcY)) * double(w) + double(srcX);
            if (index >= 0.0 && index < double(size)) {
                const std::uint8_t p = sprite->pixels[int(index)];
                if (p != sprite->transparent) plot(x + j, y + i, p);
            }
            srcX = srcX + stepX;
            if (!(float(w) > srcX)) {
                srcX = 0.0f;
                srcY = srcY + stepY;
            }
        }
    }
}
