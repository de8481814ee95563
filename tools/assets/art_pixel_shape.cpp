// SPDX-License-Identifier: MIT
// Masks of paths, their clean-up and their banded shading.
#include "art_pixel_shape.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// The path filled (width 0) or stroked into a mask of the target's size.
PixelMask maskOf(cairo_t* target, double strokeWidth) {
    // The mask takes its size from the target surface, so a mask coordinate is also a surface
    // pixel, and the painters below use one x and y for both.
    cairo_surface_t* surface = cairo_get_target(target);
    PixelMask mask;
    mask.width = cairo_image_surface_get_width(surface);
    mask.height = cairo_image_surface_get_height(surface);
    mask.on.assign(std::size_t(mask.width) * mask.height, 0);
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
    cairo_t* cr = cairo_create(a8);
    cairo_matrix_t m;
    // cairo_copy_path gives points in user units, so the scratch context needs the caller's matrix
    // before the path is appended. Otherwise the shape would land at another place and size.
    cairo_get_matrix(target, &m);
    cairo_set_matrix(cr, &m);
    cairo_path_t* path = cairo_copy_path(target);
    cairo_new_path(target);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    // Whole pixels, each taken when the path covers its centre.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, cairo_get_fill_rule(target));
    // The width is in user units and scales with the copied matrix. A width of zero means fill, so
    // maskOfStroke needs one above zero.
    if (strokeWidth > 0) {
        cairo_set_line_width(cr, strokeWidth);
        cairo_set_line_cap(cr, cairo_get_line_cap(target));
        cairo_set_line_join(cr, cairo_get_line_join(target));
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush makes the bytes current before they are read
    // directly. Rows are stride bytes apart, which can be more than the width.
    cairo_surface_flush(a8);
    const unsigned char* data = cairo_image_surface_get_data(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) mask.on[std::size_t(y) * mask.width + x] = data[y * stride + x] >= 128;
    cairo_surface_destroy(a8);
    return mask;
}

}  // namespace

PixelMask maskOfPath(cairo_t* cr) { return maskOf(cr, 0); }

PixelMask maskOfStroke(cairo_t* cr, double width) { return maskOf(cr, width); }

void cleanEdges(PixelMask& mask, bool keepPoints) {
    // PixelMask::at is false off the canvas, so beyond the border counts as empty.
    auto neighbours = [&](int x, int y) {
        return int(mask.at(x - 1, y)) + int(mask.at(x + 1, y)) + int(mask.at(x, y - 1)) + int(mask.at(x, y + 1));
    };
    // A few passes reach clean steps; the bound keeps a shape that would flip for ever from doing so.
    for (int pass = 0, changed = 1; changed && pass < 8; ++pass) {
        changed = 0;
        // Changes go into a copy while the counts read the old mask, so the result does not depend
        // on the scan order.
        PixelMask next = mask;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const int n = neighbours(x, y);
                std::uint8_t& p = next.on[std::size_t(y) * mask.width + x];
                // Without keepPoints a line one pixel wide is eaten from both ends: 20 pixels
                // long, it loses two per pass and has 4 left after eight passes. With keepPoints
                // it stays whole.
                if (mask.at(x, y) && n <= (keepPoints ? 0 : 1)) p = 0, changed = 1;
                else if (!mask.at(x, y) && n >= 3) p = 1, changed = 1;
            }
        mask = std::move(next);
    }
}

void paintShaded(cairo_t* cr, const PixelMask& mask, const PixelShading& shading) {
    const int n = int(shading.tones.size());
    PixelPainter paint(cairo_get_target(cr));
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y)) continue;
            const bool openUp = !mask.at(x, y - 1), openLeft = !mask.at(x - 1, y);
            const bool openDown = !mask.at(x, y + 1), openRight = !mask.at(x + 1, y);
            if (shading.outlined && (openUp || openLeft || openDown || openRight)) {
                // The darker side wins: a pixel open both above and to the right takes outline,
                // not outlineLit.
                paint.set(x, y, openDown || openRight ? shading.outline : shading.outlineLit);
                continue;
            }
            if (n == 0) continue;
            // Where the pixel lies across its row and its column, 0 at the left or top edge.
            int left = 0, right = 0, up = 0, down = 0;
            while (mask.at(x - left - 1, y)) ++left;
            while (mask.at(x + right + 1, y)) ++right;
            while (mask.at(x, y - up - 1)) ++up;
            while (mask.at(x, y + down + 1)) ++down;
            // Runs end at the first gap, so each arm of a hollow shape is shaded by itself. The
            // max keeps a run of one pixel from dividing by zero. Light is full 38 % across and 32
            // % down; at the middle of both runs it is about 0.73, which with four tones gives 2.2
            // and so tone 2.
            const double u = double(left) / std::max(1, left + right) - 0.38;
            const double v = double(up) / std::max(1, up + down) - 0.32;
            const double light = std::clamp(1.0 - std::hypot(u * 1.15, v) / 0.85, 0.0, 1.0);
            // Rounded to a band; close to a seam the checkerboard decides.
            const double f = light * (n - 1) + ((x + y) % 2 ? 0.12 : -0.12);
            paint.set(x, y, shading.tones[std::size_t(std::clamp(int(std::lround(f)), 0, n - 1))]);
        }
}

// These neighbour tests find the same edge that paintShaded outlines, so pass the very mask that
// was painted, after cleaning, to keep the outline whole.
void paintInside(cairo_t* cr, const PixelMask& shape, const PixelMask& area, Rgb colour) {
    PixelPainter paint(cairo_get_target(cr));
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            if (area.at(x, y) && shape.at(x, y) && shape.at(x - 1, y) && shape.at(x + 1, y) && shape.at(x, y - 1) &&
                shape.at(x, y + 1))
                paint.set(x, y, colour);
}

void strokePixels(cairo_t* cr, Rgb colour) {
    cairo_path_t* path = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    PixelPainter paint(cairo_get_target(cr));
    // Bresenham's steps from the pixel of one point to the next, in screen pixels.
    auto line = [&](double ux0, double uy0, double ux1, double uy1) {
        cairo_user_to_device(cr, &ux0, &uy0);
        cairo_user_to_device(cr, &ux1, &uy1);
        // Floor picks the pixel that holds the point, also left of or above the canvas, where a
        // plain cast would round towards zero.
        int x0 = int(std::floor(ux0)), y0 = int(std::floor(uy0));
        const int x1 = int(std::floor(ux1)), y1 = int(std::floor(uy1));
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            paint.set(x0, y0, colour);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            // Both tests read the same e2, so one turn can step in x, in y or in both. From (0,0)
            // to (3,1) the pixels are (0,0), (1,0), (2,1) and (3,1).
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    };
    double startX = 0, startY = 0, atX = 0, atY = 0;
    // A header's length counts itself and its points, so this step lands on the next header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                startX = atX = d[1].point.x;
                startY = atY = d[1].point.y;
                break;
            case CAIRO_PATH_LINE_TO:
                line(atX, atY, d[1].point.x, d[1].point.y);
                atX = d[1].point.x;
                atY = d[1].point.y;
                break;
            case CAIRO_PATH_CLOSE_PATH:
                line(atX, atY, startX, startY);
                atX = startX;
                atY = startY;
                break;
            default: break;  // a flattened path has no curves
        }
    }
    cairo_path_destroy(path);
}

void fillPixelShape(cairo_t* cr, const PixelShading& shading) {
    // Cleaning must come before painting, because paintShaded finds the outline from the mask's
    // final edge.
    PixelMask mask = maskOfPath(cr);
    cleanEdges(mask, shading.keepPoints);
    paintShaded(cr, mask, shading);
}

}  // namespace assets
