// SPDX-License-Identifier: MIT
// libimagequant for the converters: the palette, then the remap (its own for Floyd-Steinberg and
// for none, ours for the ordered pattern).
#include "colour_quantise.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>

#include "dac_colour.h"

namespace convert {

namespace {

// The 4x4 Bayer thresholds, each 0..15 once per tile.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// The ordered pattern's reach in 8-bit steps: about the distance between neighbouring colours of
// a 256-colour palette of a photo, so blends between them come out as even patterns.
constexpr int kOrderedSpread = 24;

struct LiqHandles {
    liq_attr* attr = nullptr;
    liq_image* image = nullptr;
    liq_result* result = nullptr;
    ~LiqHandles() {
        if (result) liq_result_destroy(result);
        if (image) liq_image_destroy(image);
        if (attr) liq_attr_destroy(attr);
    }
};

std::uint8_t shownByDac(std::uint8_t v8) { return dacTo8(dacTo6(v8)); }

// The palette entry nearest to (r, g, b), weighted as the eye weighs the components.
std::uint8_t nearestColour(const std::vector<std::array<std::uint8_t, 3>>& shown, int r, int g, int b) {
    std::uint8_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        long dr = r - shown[i][0], dg = g - shown[i][1], db = b - shown[i][2];
        long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best = std::uint8_t(i);
    }
    return best;
}

}  // namespace

bool quantiserLinked() { return true; }

bool quantiseImage(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
                   const std::vector<bool>& opaque, int colours, Dither dither, QuantisedImage& out,
                   std::string* error) {
    std::size_t count = std::size_t(width) * height;
    // What the DAC would show of each pixel; the pixels left out become transparent, so that the
    // quantiser gives them one entry of their own, which is dropped from the palette.
    std::vector<std::uint8_t> shown(4 * count);
    for (std::size_t i = 0; i < count; ++i) {
        bool counts = opaque.empty() || opaque[i];
        for (int c = 0; c < 3; ++c) shown[4 * i + c] = counts ? shownByDac(rgba[4 * i + c]) : 0;
        shown[4 * i + 3] = counts ? 255 : 0;
    }
    bool anyLeftOut = !opaque.empty() && std::find(opaque.begin(), opaque.end(), false) != opaque.end();
    // The quantiser may split its work over threads; one keeps every run's bytes the same.
    omp_set_num_threads(1);
    LiqHandles liq;
    liq.attr = liq_attr_create();
    bool ok = liq.attr && liq_set_max_colors(liq.attr, colours + (anyLeftOut ? 1 : 0)) == LIQ_OK &&
              liq_set_min_posterization(liq.attr, 2) == LIQ_OK && liq_set_quality(liq.attr, 0, 100) == LIQ_OK;
    if (ok) liq.image = liq_image_create_rgba(liq.attr, shown.data(), int(width), int(height), 0);
    ok = ok && liq.image && liq_image_quantize(liq.image, liq.attr, &liq.result) == LIQ_OK;
    if (ok) ok = liq_set_dithering_level(liq.result, dither == Dither::floydSteinberg ? 1.0f : 0.0f) == LIQ_OK;
    std::vector<std::uint8_t> remapped(count);
    if (ok) ok = liq_write_remapped_image(liq.result, liq.image, remapped.data(), remapped.size()) == LIQ_OK;
    if (!ok) {
        if (error) *error = "the colour quantiser failed";
        return false;
    }
    // The opaque entries, in the quantiser's order, as 6-bit values and as the DAC shows them.
    const liq_palette* palette = liq_get_palette(liq.result);
    std::vector<int> entryOf(palette->count, 0);
    std::vector<std::array<std::uint8_t, 3>> dacShown;
    out.colours.clear();
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        if (c.a != 255) continue;
        entryOf[i] = int(out.colours.size());
        out.colours.push_back({dacTo6(c.r), dacTo6(c.g), dacTo6(c.b)});
        dacShown.push_back({dacTo8(dacTo6(c.r)), dacTo8(dacTo6(c.g)), dacTo8(dacTo6(c.b))});
    }
    if (dacShown.empty()) dacShown.push_back({0, 0, 0}), out.colours.push_back({0, 0, 0});
    out.indices.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (shown[4 * i + 3] == 0) continue;
        const std::uint8_t* p = shown.data() + 4 * i;
        if (dither == Dither::ordered) {
            int t = ((2 * kBayer4[(i / width) % 4][(i % width) % 4] + 1) * kOrderedSpread) / 32 - kOrderedSpread / 2;
            out.indices[i] = nearestColour(dacShown, p[0] + t, p[1] + t, p[2] + t);
        } else if (palette->entries[remapped[i]].a == 255) {
            out.indices[i] = std::uint8_t(entryOf[remapped[i]]);
        } else {
            // A pixel that counts, given the left-out pixels' entry: the nearest opaque one.
            out.indices[i] = nearestColour(dacShown, p[0], p[1], p[2]);
        }
    }
    return true;
}

}  // namespace convert
