// Drawing surfaces, colours, gradients and the deterministic random source of the data set.
#include "art_canvas.h"

#include <algorithm>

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
void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.alpha);
}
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
    cairo_arc(cr, cx, cy, r, 0, 6.283185307179586);
    fillWith(cr, radialGradient(cx, cy, r, {{0, colour, alpha}, {0.4, colour, alpha * 0.45}, {1, colour, 0}}));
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
