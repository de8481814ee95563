// SPDX-License-Identifier: MIT
// Palette quantisation with libimagequant, laid out into the demo's 6-bit palettes.
#include "art_quantise.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>

namespace assets {

namespace {

struct Rgba8 {
    std::uint8_t r, g, b, a;
};

// Reads a canvas into straight (not premultiplied) RGBA bytes.
std::vector<Rgba8> canvasPixels(const Canvas& canvas) {
    cairo_surface_flush(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    int stride = cairo_image_surface_get_stride(canvas.surface);
    std::vector<Rgba8> out(static_cast<std::size_t>(canvas.width) * canvas.height);
    for (int y = 0; y < canvas.height; ++y) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            out[static_cast<std::size_t>(y) * canvas.width + x] =
                Rgba8{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                      static_cast<std::uint8_t>(a)};
        }
    }
    return out;
}

// The 8-bit components that libimagequant gives after 2-bit posterisation carry 6 bits.
std::uint8_t toDac(std::uint8_t v8) { return static_cast<std::uint8_t>(v8 >> 2); }

int luminance(const liq_color& c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

// Order of palette indices by brightness, ties by index, so the layout does not depend on the
// quantiser's internal order.
std::vector<int> brightnessOrder(const liq_palette* pal) {
    std::vector<int> order(pal->count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return luminance(pal->entries[a]) < luminance(pal->entries[b]); });
    return order;
}

// The quantiser may run on several threads; one thread keeps every run's bytes identical.
liq_attr* makeAttr(int maxColours) {
    omp_set_num_threads(1);
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, maxColours);
    liq_set_min_posterization(attr, 2);
    liq_set_quality(attr, 0, 100);
    liq_set_speed(attr, 3);
    return attr;
}

}  // namespace

std::vector<int> entryRange(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

namespace {

// How far (in 8-bit steps) the pattern moves a colour before the nearest palette colour is
// taken: enough to blend neighbours of a ramp, too little to disturb a flat colour on the ramp.
constexpr double kDitherSpread = 18;

int nearest(const liq_palette* pal, double r, double g, double b) {
    int best = 0;
    double bestD = 1e30;
    for (unsigned i = 0; i < pal->count; ++i) {
        const liq_color& c = pal->entries[i];
        double dr = r - c.r, dg = g - c.g, db = b - c.b;
        double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) bestD = d, best = int(i);
    }
    return best;
}

}  // namespace

bool quantisePicture(const Canvas& canvas, const std::vector<int>& entries, int colours, formats::SciImage& out,
                     std::string& error) {
    if (canvas.width != 320 || canvas.height != 200) {
        error = "a picture canvas must be 320x200";
        return false;
    }
    std::set<int> distinct(entries.begin(), entries.end());
    if (entries.empty() || entries.size() > 256 || distinct.size() != entries.size() || *distinct.begin() < 0 ||
        *distinct.rbegin() > 255 || colours < 1 || colours > int(entries.size())) {
        error = "a picture needs 1..256 distinct palette entries in 0..255 and at most that many colours";
        return false;
    }
    std::vector<Rgba8> rgba = canvasPixels(canvas);
    for (Rgba8& p : rgba) {
        // Behind any transparency lies black.
        p.r = static_cast<std::uint8_t>(p.r * p.a / 255);
        p.g = static_cast<std::uint8_t>(p.g * p.a / 255);
        p.b = static_cast<std::uint8_t>(p.b * p.a / 255);
        p.a = 255;
    }
    liq_attr* attr = makeAttr(colours);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), canvas.width, canvas.height, 0);
    liq_result* result = nullptr;
    bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
    if (ok) {
        const liq_palette* pal = liq_get_palette(result);
        std::vector<int> order = brightnessOrder(pal);
        std::vector<int> entryOf(pal->count);
        out.palette.fill(0);
        for (std::size_t k = 0; k < order.size(); ++k) {
            int e = entries[k];
            entryOf[order[k]] = e;
            const liq_color& c = pal->entries[order[k]];
            out.palette[3 * e] = toDac(c.r);
            out.palette[3 * e + 1] = toDac(c.g);
            out.palette[3 * e + 2] = toDac(c.b);
        }
        out.header.fill(0);
        out.trailing.clear();
        out.pixels.resize(formats::kSciPixelCount);
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) {
                std::size_t i = std::size_t(y) * canvas.width + x;
                double t = (bayerThreshold(x, y) - 0.5) * kDitherSpread;
                out.pixels[i] =
                    static_cast<std::uint8_t>(entryOf[nearest(pal, rgba[i].r + t, rgba[i].g + t, rgba[i].b + t)]);
            }
    } else {
        error = "the colour quantiser failed";
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    return ok;
}

bool quantiseSprites(const std::vector<const Canvas*>& canvases, int maxColours, Rgb transparent,
                     std::vector<formats::SprImage>& out, std::string& error) {
    if (maxColours < 2 || maxColours > 255 || canvases.empty()) {
        error = "a sprite needs 2..255 colours and at least one canvas";
        return false;
    }
    std::vector<std::vector<Rgba8>> pixels;
    std::map<std::uint32_t, unsigned> counts;  // ordered, so the histogram is built the same way each run
    for (const Canvas* c : canvases) {
        if (c->width > 255 || c->height > 255) {
            error = "a sprite canvas is larger than 255x255";
            return false;
        }
        pixels.push_back(canvasPixels(*c));
        for (const Rgba8& p : pixels.back())
            if (p.a >= 128) ++counts[(std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b];
    }
    std::vector<liq_histogram_entry> hist;
    for (auto [rgb, n] : counts)
        hist.push_back(
            liq_histogram_entry{liq_color{static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                                          static_cast<unsigned char>(rgb), 255},
                                n});
    std::vector<liq_color> colours;
    if (!hist.empty()) {
        liq_attr* attr = makeAttr(maxColours - 1);
        liq_histogram* h = liq_histogram_create(attr);
        liq_result* result = nullptr;
        bool ok = liq_histogram_add_colors(h, attr, hist.data(), static_cast<int>(hist.size()), 0) == LIQ_OK &&
                  liq_histogram_quantize(h, attr, &result) == LIQ_OK;
        if (ok) {
            const liq_palette* pal = liq_get_palette(result);
            for (int k : brightnessOrder(pal)) colours.push_back(pal->entries[k]);
            liq_result_destroy(result);
        }
        liq_histogram_destroy(h);
        liq_attr_destroy(attr);
        if (!ok) {
            error = "the colour quantiser failed on a sprite";
            return false;
        }
    }
    std::vector<std::uint8_t> list{static_cast<std::uint8_t>(transparent.r * 63 + 0.5),
                                   static_cast<std::uint8_t>(transparent.g * 63 + 0.5),
                                   static_cast<std::uint8_t>(transparent.b * 63 + 0.5)};
    for (const liq_color& c : colours) {
        list.push_back(toDac(c.r));
        list.push_back(toDac(c.g));
        list.push_back(toDac(c.b));
    }
    out.clear();
    for (std::size_t s = 0; s < canvases.size(); ++s) {
        formats::SprImage spr;
        spr.width = static_cast<std::uint8_t>(canvases[s]->width);
        spr.height = static_cast<std::uint8_t>(canvases[s]->height);
        spr.colours = list;
        spr.pixels.reserve(pixels[s].size());
        for (const Rgba8& p : pixels[s]) {
            if (p.a < 128) {
                spr.pixels.push_back(1);
                continue;
            }
            int best = 0;
            long bestDist = -1;
            for (std::size_t k = 0; k < colours.size(); ++k) {
                long dr = long(p.r) - colours[k].r, dg = long(p.g) - colours[k].g, db = long(p.b) - colours[k].b;
                long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (bestDist < 0 || d < bestDist) {
                    bestDist = d;
                    best = static_cast<int>(k);
                }
            }
            spr.pixels.push_back(static_cast<std::uint8_t>(best + 2));
        }
        out.push_back(std::move(spr));
    }
    return true;
}

}  // namespace assets
