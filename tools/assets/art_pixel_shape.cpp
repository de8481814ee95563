// SPDX-License-Identifier: MIT
// Masks of paths, their clean-up and their banded shading.
#include "art_pixel_shape.h"

#include <algorithm>
#include <cmath>

namespace assets {

PixelMask maskOfPath(Canvas& canvas) {
    PixelMask mask;
    mask.width = canvas.width;
    mask.height = canvas.height;
    mask.on.assign(std::size_t(canvas.width) * canvas.height, 0);
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, canvas.width, canvas.height);
    cairo_t* cr = cairo_create(a8);
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cr, &m);
    cairo_set_matrix(cr, &m);
    cairo_path_t* path = cairo_copy_path(canvas.cr);
    cairo_new_path(canvas.cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    // Whole pixels, each taken when the path covers its centre.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, cairo_get_fill_rule(canvas.cr));
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(a8);
    const unsigned char* data = cairo_image_surface_get_data(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) mask.on[std::size_t(y) * canvas.width + x] = data[y * stride + x] >= 128;
    cairo_surface_destroy(a8);
    return mask;
}

void cleanEdges(PixelMask& mask) {
    auto neighbours = [&](int x, int y) {
        return int(mask.at(x - 1, y)) + int(mask.at(x + 1, y)) + int(mask.at(x, y - 1)) + int(mask.at(x, y + 1));
    };
    // A few passes reach clean steps; the bound keeps a shape that would flip for ever from doing so.
    for (int pass = 0, changed = 1; changed && pass < 8; ++pass) {
        changed = 0;
        PixelMask next = mask;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const int n = neighbours(x, y);
                std::uint8_t& p = next.on[std::size_t(y) * mask.width + x];
                if (mask.at(x, y) && n <= 1) p = 0, changed = 1;
                else if (!mask.at(x, y) && n >= 3) p = 1, changed = 1;
            }
        mask = std::move(next);
    }
}

void paintShaded(Canvas& canvas, const PixelMask& mask, const PixelShading& shading) {
    if (shading.tones.empty()) return;
    const int n = int(shading.tones.size());
    PixelPainter paint(canvas);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y)) continue;
            const bool openUp = !mask.at(x, y - 1), openLeft = !mask.at(x - 1, y);
            const bool openDown = !mask.at(x, y + 1), openRight = !mask.at(x + 1, y);
            if (shading.outlined && (openUp || openLeft || openDown || openRight)) {
                paint.set(x, y, openDown || openRight ? shading.outline : shading.outlineLit);
                continue;
            }
            // Where the pixel lies across its row and its column, 0 at the left or top edge.
            int left = 0, right = 0, up = 0, down = 0;
            while (mask.at(x - left - 1, y)) ++left;
            while (mask.at(x + right + 1, y)) ++right;
            while (mask.at(x, y - up - 1)) ++up;
            while (mask.at(x, y + down + 1)) ++down;
            const double u = double(left) / std::max(1, left + right) - 0.38;
            const double v = double(up) / std::max(1, up + down) - 0.32;
            const double light = std::clamp(1.0 - std::hypot(u * 1.15, v) / 0.85, 0.0, 1.0);
            // Rounded to a band; close to a seam the checkerboard decides.
            const double f = light * (n - 1) + ((x + y) % 2 ? 0.12 : -0.12);
            paint.set(x, y, shading.tones[std::size_t(std::clamp(int(std::lround(f)), 0, n - 1))]);
        }
}

void fillPixelShape(Canvas& canvas, const PixelShading& shading) {
    PixelMask mask = maskOfPath(canvas);
    cleanEdges(mask);
    paintShaded(canvas, mask, shading);
}

}  // namespace assets
