// SPDX-License-Identifier: MIT
// Drawing surfaces, colours, gradients and the deterministic random source of the data set.
#include "art_canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assets {

// Sets up drawing surfaces on which a unit is equally long both ways, and supplies the colours,
// gradients and random numbers used on them. The context squeezes y by the pixel aspect, so
// drawing code works within width by unitsHigh instead of pixel rows. Gradients pass through
// addSteppedStops, which turns smooth stops into flat bands, and the finished pattern is normally
// handed to fillWith, which releases it.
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

Rgb mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb scaled(Rgb c, double k) { return Rgb{std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k)}; }

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// An opaque ARGB32 pixel of the colour.
std::uint32_t opaquePixel(Rgb c) {
    return 0xff000000u | (std::uint32_t(std::lround(c.r * 255)) << 16) | (std::uint32_t(std::lround(c.g * 255)) << 8) |
           std::uint32_t(std::lround(c.b * 255));
}

}  // namespace

double bayerThreshold(int x, int y) { return (kBayer[(y % 4 + 4) % 4][(x % 4 + 4) % 4] + 0.5) / 16; }

void setColour(cairo_t* cr, Rgb c, double alpha) {
    if (alpha >= 1) {
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        return;
    }
    // A 4x4 tile, repeated in screen pixels whatever the user units.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    const std::uint32_t opaque = opaquePixel(c);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = bayerThreshold(x, y) < alpha ? opaque : 0u;
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* screen = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(screen, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(screen, CAIRO_FILTER_NEAREST);
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    cairo_pattern_set_matrix(screen, &toDevice);
    cairo_set_source(cr, screen);
    cairo_pattern_destroy(screen);
}

namespace {

// The colour and opacity of a smooth gradient through `stops` at offset t.
Stop gradientAt(const std::vector<Stop>& stops, double t) {
    // The stops must be sorted and not empty. Offsets outside their range take the nearest end's
    // colour.
    if (t <= stops.front().at) return stops.front();
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Stop& a = stops[i - 1];
        const Stop& b = stops[i];
        if (t <= b.at) {
            // With stops at 0, 0.5 and 1, offset 0.6 lies between the last two and gives k = 0.2.
            double k = b.at > a.at ? (t - a.at) / (b.at - a.at) : 1.0;
            return Stop{t, mix(a.colour, b.colour, k), a.alpha + (b.alpha - a.alpha) * k};
        }
    }
    return stops.back();
}

}  // namespace

Rgb colourAt(const std::vector<Stop>& stops, double t) { return gradientAt(stops, t).colour; }

void addSteppedStops(cairo_pattern_t* p, const std::vector<Stop>& stops) {
    if (stops.empty()) return;
    for (int k = 0; k < kGradientSteps; ++k) {
        // Each band takes the colour at its middle; with 4 steps the first would be sampled at
        // 0.125.
        Stop c = gradientAt(stops, (k + 0.5) / kGradientSteps);
        double from = double(k) / kGradientSteps, to = double(k + 1) / kGradientSteps;
        // Equal colours at both ends keep a band flat. The next band starts at the same offset,
        // which makes a hard edge, so the order of adding matters.
        cairo_pattern_add_color_stop_rgba(p, from, c.colour.r, c.colour.g, c.colour.b, c.alpha);
        cairo_pattern_add_color_stop_rgba(p, to, c.colour.r, c.colour.g, c.colour.b, c.alpha);
    }
}

namespace {
// An opaque gradient stays smooth: the picture's ramp lays it down in ordered steps of its shades.
// A see-through one is cut into flat steps, each of which fillWith lays down in its own screen.
void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    if (std::all_of(stops.begin(), stops.end(), [](const Stop& s) { return s.alpha >= 1; })) {
        for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(p, s.at, s.colour.r, s.colour.g, s.colour.b);
        return;
    }
    addSteppedStops(p, std::vector<Stop>(stops));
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

namespace {

bool seeThrough(cairo_pattern_t* p) {
    int n = 0;
    if (cairo_pattern_get_color_stop_count(p, &n) != CAIRO_STATUS_SUCCESS) return false;
    for (int i = 0; i < n; ++i) {
        double at, r, g, b, a;
        cairo_pattern_get_color_stop_rgba(p, i, &at, &r, &g, &b, &a);
        if (a < 1) return true;
    }
    return false;
}

// A gradient with see-through stops, laid down as its flat steps, each in the ordered screen of
// setColour, so nothing is blended; the path is the clip. Beyond its ends a gradient pads with
// its end colours, as Cairo draws it.
void fillScreened(cairo_t* cr, cairo_pattern_t* p) {
    constexpr double kFar = 1e4;
    int n = 0;
    cairo_pattern_get_color_stop_count(p, &n);
    const bool radial = cairo_pattern_get_type(p) == CAIRO_PATTERN_TYPE_RADIAL;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r0 = 0, r1 = 0;
    if (radial) cairo_pattern_get_radial_circles(p, &x0, &y0, &r0, &x1, &y1, &r1);
    else cairo_pattern_get_linear_points(p, &x0, &y0, &x1, &y1);
    const double dx = x1 - x0, dy = y1 - y0, length = std::max(1e-9, std::hypot(dx, dy));
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (int i = -1; i < n; ++i) {
        double from, to, r, g, b, a;
        cairo_pattern_get_color_stop_rgba(p, std::max(i, 0), &from, &r, &g, &b, &a);
        if (i < 0) from = -kFar;
        to = kFar;
        if (i + 1 < n) {
            double rr, gg, bb, aa;
            cairo_pattern_get_color_stop_rgba(p, i + 1, &to, &rr, &gg, &bb, &aa);
        }
        if (to <= from || a <= 0) continue;
        if (radial) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x1, y1, std::max(0.0, r0 + (r1 - r0) * std::min(to, kFar / length)), 0, 6.283185307179586);
            cairo_new_sub_path(cr);
            cairo_arc(cr, x1, y1, std::max(0.0, r0 + (r1 - r0) * std::max(from, 0.0)), 0, 6.283185307179586);
        } else {
            // The band between the offsets, as wide as anything drawn.
            const double nx = -dy / length * kFar, ny = dx / length * kFar;
            const double ax = x0 + dx * from, ay = y0 + dy * from, bx = x0 + dx * to, by = y0 + dy * to;
            cairo_move_to(cr, ax + nx, ay + ny);
            cairo_line_to(cr, bx + nx, by + ny);
            cairo_line_to(cr, bx - nx, by - ny);
            cairo_line_to(cr, ax - nx, ay - ny);
            cairo_close_path(cr);
        }
        setColour(cr, Rgb{r, g, b}, a);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace

void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    if (seeThrough(pattern)) {
        fillScreened(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(pattern);
}

void fillVertical(Canvas& canvas, std::initializer_list<Stop> stops) {
    // Each row its own colour: the picture's ramp lays the rows down in ordered steps of its
    // shades, as skies of 256-colour pictures were.
    const std::vector<Stop> all(stops);
    PixelPainter paint(canvas);
    for (int y = 0; y < canvas.height; ++y) {
        const Rgb c = colourAt(all, double(y) / std::max(1, canvas.height - 1));
        for (int x = 0; x < canvas.width; ++x) paint.set(x, y, c);
    }
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
    // Outermost and thinnest first: the screens nest, so each ring adds its pixels to the last.
    constexpr int kRings = 12;
    for (int k = kRings; k >= 1; --k) {
        cairo_arc(cr, cx, cy, r * k / kRings, 0, 6.283185307179586);
        // The shades of glowRamp: paler towards the middle.
        setColour(cr, mix(colour, Rgb{1, 1, 1}, 0.05 * (kRings - k)), alpha * (kRings + 1 - k) / kRings);
        cairo_fill(cr);
    }
}

PixelPainter::PixelPainter(Canvas& canvas) : PixelPainter(canvas.surface) {}

PixelPainter::PixelPainter(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {
    cairo_surface_flush(surface);
    data_ = cairo_image_surface_get_data(surface);
    stride_ = cairo_image_surface_get_stride(surface);
}

PixelPainter::~PixelPainter() { cairo_surface_mark_dirty(surface_); }

void PixelPainter::set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    reinterpret_cast<std::uint32_t*>(data_ + y * stride_)[x] = opaquePixel(c);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The scale shapes only the path and is undone before the caller strokes, so the pen stays
    // even. Both radii must be non-zero, or Cairo puts the context in an error state.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
    cairo_close_path(cr);
    cairo_restore(cr);
}

std::uint32_t nextRandom(Rng& rng) {
    // The state must not be zero, as zero only yields zero again. State 1 gives 270369.
    std::uint32_t x = rng.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng.state = x;
    return x;
}

double uniform(Rng& rng, double lo, double hi) { return lo + (hi - lo) * (nextRandom(rng) / 4294967296.0); }

}  // namespace assets
