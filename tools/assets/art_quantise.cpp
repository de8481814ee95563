// SPDX-License-Identifier: MIT
// Sprite colours by libimagequant, laid out into the demo's 6-bit colour lists.
#include "art_quantise.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>

namespace assets {

namespace {

// Turns a group of cairo canvases into indexed sprites that share one colour list. quantiseSprites
// reads every canvas into straight RGBA and counts the opaque colours of all of them in one
// histogram, from which libimagequant picks the palette. The picked colours are sorted by
// brightness and stored in 6 bits after the transparent one. Only then does a second pass give
// each stored pixel its nearest colour, so equal colours get equal values in every sprite.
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
        // Cairo's 32-bit pixels are whole words in the machine's byte order with alpha on top, so
        // shifts find the components on any machine.
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Cairo stores colour multiplied by alpha; this divides it out again, rounding to
            // nearest. Red 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 would
            // divide by zero, and 255 needs no change.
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

// The weights add up to 1000 and are not divided out, as only the order counts; the largest value,
// 255000, fits an int.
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
    // A minimum of 0 keeps the quantiser from refusing a palette for poor quality.
    liq_set_quality(attr, 0, 100);
    liq_set_speed(attr, 3);
    return attr;
}

}  // namespace

bool quantiseSprites(const std::vector<const Canvas*>& canvases, int maxColours, Rgb transparent,
                     std::vector<formats::SprImage>& out, std::string& error) {
    if (maxColours < 2 || maxColours > 255 || canvases.empty()) {
        error = "a sprite needs 2..255 colours and at least one canvas";
        return false;
    }
    std::vector<std::vector<Rgba8>> pixels;
    std::map<std::uint32_t, unsigned> counts;  // ordered, so the histogram is built the same way each run
    for (const Canvas* c : canvases) {
        // Width and height go into one byte each in the sprite. This and the other failures return
        // before out is cleared, so out then keeps what it held.
        if (c->width > 255 || c->height > 255) {
            error = "a sprite canvas is larger than 255x255";
            return false;
        }
        pixels.push_back(canvasPixels(*c));
        // The key leaves alpha out: a pixel at least half covered counts with its full straight
        // colour.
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
    // When every pixel is transparent there is nothing to quantise; the list then holds just the
    // transparent colour and all pixels become 1.
    if (!hist.empty()) {
        liq_attr* attr = makeAttr(maxColours - 1);
        liq_histogram* h = liq_histogram_create(attr);
        liq_result* result = nullptr;
        bool ok = liq_histogram_add_colors(h, attr, hist.data(), static_cast<int>(hist.size()), 0) == LIQ_OK &&
                  liq_histogram_quantize(h, attr, &result) == LIQ_OK;
        if (ok) {
            // The palette belongs to the result, so its colours are copied before the result is
            // destroyed.
            const liq_palette* pal = liq_get_palette(result);
            for (int k : brightnessOrder(pal)) colours.push_back(pal->entries[k]);
            liq_result_destroy(result);
        }
        // Both objects are freed ahead of the error return, so a failure leaks neither.
        liq_histogram_destroy(h);
        liq_attr_destroy(attr);
        if (!ok) {
            error = "the colour quantiser failed on a sprite";
            return false;
        }
    }
    // Components from 0 to 1 are rounded to 0..63: 0.5 gives 32.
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
            // A distance of -1 means no colour has been tried yet. The strict comparison below
            // lets the earlier, darker colour win a tie.
            long bestDist = -1;
            for (std::size_t k = 0; k < colours.size(); ++k) {
                long dr = long(p.r) - colours[k].r, dg = long(p.g) - colours[k].g, db = long(p.b) - colours[k].b;
                long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (bestDist < 0 || d < bestDist) {
                    bestDist = d;
                    best = static_cast<int>(k);
                }
            }
            // File values count from 1 and the first is the transparent colour, so colours[0] is
            // written as 2 and colours[253], the last possible with maxColours 255, as 255.
            spr.pixels.push_back(static_cast<std::uint8_t>(best + 2));
        }
        out.push_back(std::move(spr));
    }
    return true;
}

}  // namespace assets
