// SPDX-License-Identifier: MIT
// Drawing surfaces, colours, gradients and the deterministic random source of the data set.
#include "art_canvas.h"

#include <algorithm>
#include <vector>

namespace assets {

Canvas::Canvas(int widthPixels, int heightPixels)
    : width(widthPixels), height(heightPixels), unitsHigh(heightPixels * kPixelAspect) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    cairo_scale(cr, 1.0, 1.0 / kPixelAspect);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(Rgb c, double k) {
    return Rgb{std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k)};
}

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

namespace {

// The colour and opacity of a smooth gradient through `stops` at offset t.
Stop gradientAt(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at) return stops.front();
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Stop& a = stops[i - 1];
        const Stop& b = stops[i];
        if (t <= b.at) {
            double k = b.at > a.at ? (t - a.at) / (b.at - a.at) : 1.0;
            return Stop{t, mix(a.colour, b.colour, k), a.alpha + (b.alpha - a.alpha) * k};
        }
    }
    return stops.back();
}

}  // namespace

void addSteppedStops(cairo_pattern_t* p, const std::vector<Stop>& stops) {
    if (stops.empty()) return;
    for (int k = 0; k < kGradientSteps; ++k) {
        Stop c = gradientAt(stops, (k + 0.5) / kGradientSteps);
        double from = double(k) / kGradientSteps, to = double(k + 1) / kGradientSteps;
        cairo_pattern_add_color_stop_rgba(p, from, c.colour.r, c.colour.g, c.colour.b, c.alpha);
        cairo_pattern_add_color_stop_rgba(p, to, c.colour.r, c.colour.g, c.colour.b, c.alpha);
    }
}

namespace {
void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) { addSteppedStops(p, std::vector<Stop>(stops)); }
}  // namespace

cairo_pattern_t* linearGradient(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    return p;
}

cairo_pattern_t* radialGradient(double cx, double cy, double r, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    addStops(p, stops);
    return p;
}

void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void fillVertical(Canvas& canvas, std::initializer_list<Stop> stops) {
    cairo_rectangle(canvas.cr, 0, 0, canvas.width, canvas.unitsHigh);
    fillWith(canvas.cr, linearGradient(0, 0, 0, canvas.unitsHigh, stops));
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
    for (double k : {1.0, 0.7, 0.4}) {
        cairo_arc(cr, cx, cy, r * k, 0, 6.283185307179586);
        setColour(cr, colour, alpha * 0.3);
        cairo_fill(cr);
    }
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
    cairo_close_path(cr);
    cairo_restore(cr);
}

std::uint32_t nextRandom(Rng& rng) {
    std::uint32_t x = rng.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng.state = x;
    return x;
}

double uniform(Rng& rng, double lo, double hi) {
    return lo + (hi - lo) * (nextRandom(rng) / 4294967296.0);
}

}  // namespace assets
