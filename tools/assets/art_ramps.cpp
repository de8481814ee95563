// SPDX-License-Identifier: MIT
// Palettes of chosen ramps, and drawing a canvas in them.
#include "art_ramps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace assets {

namespace {

int toDac(double v) { return std::clamp(int(std::lround(v * 63)), 0, 63); }

Rgb onDacGrid(Rgb c) { return Rgb{toDac(c.r) / 63.0, toDac(c.g) / 63.0, toDac(c.b) / 63.0}; }

// How far the ordered pattern moves a colour (in 8-bit steps) before the nearest shade is taken:
// enough to blend two neighbours of a ramp, too little to reach a shade two steps away.
constexpr double kDitherSpread = 18;

struct Shade {
    int r, g, b;  // 8-bit, from the 6-bit entry
    int entry;
};

int nearestShade(const std::vector<Shade>& shades, double r, double g, double b) {
    int best = 0;
    double bestD = 1e30;
    for (std::size_t i = 0; i < shades.size(); ++i) {
        double dr = r - shades[i].r, dg = g - shades[i].g, db = b - shades[i].b;
        double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) bestD = d, best = int(i);
    }
    return best;
}

int dac8(int v6) { return (v6 << 2) | (v6 >> 4); }

}  // namespace

std::vector<Rgb> rampShades(const Ramp& ramp) {
    std::vector<Rgb> out;
    const int n = std::max(1, ramp.steps);
    const int segments = int(ramp.keys.size()) - 1;
    for (int k = 0; k < n; ++k) {
        if (segments <= 0) {
            out.push_back(onDacGrid(ramp.keys.empty() ? Rgb{} : ramp.keys[0]));
            continue;
        }
        double t = n == 1 ? 0 : double(k) / (n - 1) * segments;
        int s = std::min(segments - 1, int(t));
        out.push_back(onDacGrid(mix(ramp.keys[s], ramp.keys[s + 1], t - s)));
    }
    return out;
}

Rgb rampShade(const Ramp& ramp, int k) {
    std::vector<Rgb> shades = rampShades(ramp);
    return shades[std::clamp(k, 0, int(shades.size()) - 1)];
}

std::vector<Ramp> commonRamps() {
    return {
        {{hex(0x100818), hex(0x6a6a8a), hex(0xd8e0f0), hex(0xffffff)}, 12},  // ink, greys, cloud white
        {{hex(0x3a1e10), hex(0xc07a3a), hex(0xfff0d8)}, 9},                  // brown to skin
    };
}

std::vector<Ramp> toyRamps() {
    return {
        {{hex(0x4a0818), hex(0xe02a3a), hex(0xff6a6a), hex(0xffd8d0)}, 9},   // red
        {{hex(0x5a2008), hex(0xff8a1a), hex(0xffe0b0)}, 8},                  // orange
        {{hex(0x5a4008), hex(0xffd02a), hex(0xfffbe0)}, 8},                  // yellow
        {{hex(0x0c3a1a), hex(0x2a9a3a), hex(0x8ae04a), hex(0xe8ffc0)}, 10},  // green
        {{hex(0x0c2a6a), hex(0x2aa8ff), hex(0xd8f4ff)}, 8},                  // blue
        {{hex(0x200a4a), hex(0x8a5aff), hex(0xf0e0ff)}, 8},                  // violet
        {{hex(0x3a0a3a), hex(0xff5ac0), hex(0xffd8f0)}, 8},                  // pink
    };
}

std::vector<Ramp> tintRamps(const std::vector<Rgb>& tints) {
    std::vector<Ramp> out;
    // The shades the stars, hearts, balloons and fish are drawn in, so they stay flat.
    const Rgb white = hex(0xffffff);
    for (Rgb c : tints)
        out.push_back(Ramp{{scaled(c, 0.4), scaled(c, 0.55), scaled(c, 0.7), scaled(c, 0.78), c, mix(c, white, 0.35),
                            mix(c, white, 0.55), mix(c, white, 0.75)},
                           8});
    return out;
}

Ramp glowRamp(Rgb colour) { return Ramp{{colour, mix(colour, hex(0xffffff), 0.55)}, 12}; }

std::vector<int> entryRange(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

bool drawInRamps(const Canvas& canvas, const std::vector<Ramp>& ramps, const std::vector<int>& entries,
                 formats::SciImage& out, std::string& error) {
    if (canvas.width != 320 || canvas.height != 200) {
        error = "a picture canvas must be 320x200";
        return false;
    }
    std::set<int> distinct(entries.begin(), entries.end());
    if (entries.empty() || entries.size() > 256 || distinct.size() != entries.size() || *distinct.begin() < 0 ||
        *distinct.rbegin() > 255) {
        error = "a picture needs 1..256 distinct palette entries in 0..255";
        return false;
    }
    std::vector<Shade> shades;
    out.palette.fill(0);
    for (const Ramp& ramp : ramps)
        for (Rgb c : rampShades(ramp)) {
            if (shades.size() == entries.size()) {
                error = "the ramps have more shades than the " + std::to_string(entries.size()) + " free entries";
                return false;
            }
            int e = entries[shades.size()];
            int r = toDac(c.r), g = toDac(c.g), b = toDac(c.b);
            out.palette[3 * e] = std::uint8_t(r);
            out.palette[3 * e + 1] = std::uint8_t(g);
            out.palette[3 * e + 2] = std::uint8_t(b);
            shades.push_back(Shade{dac8(r), dac8(g), dac8(b), e});
        }
    if (shades.empty()) {
        error = "a picture needs at least one ramp";
        return false;
    }
    // The first entry holding each exact colour, so a colour drawn from a ramp stays flat.
    std::unordered_map<std::uint32_t, int> exact;
    for (int i = int(shades.size()) - 1; i >= 0; --i)
        exact[std::uint32_t(shades[i].r) << 16 | std::uint32_t(shades[i].g) << 8 | std::uint32_t(shades[i].b)] = i;

    cairo_surface_flush(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    out.header.fill(0);
    out.trailing.clear();
    out.pixels.resize(formats::kSciPixelCount);
    for (int y = 0; y < canvas.height; ++y) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width; ++x) {
            // Premultiplied ARGB32: the components as they are are the colour over black.
            const std::uint32_t p = row[x];
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Snapped to the DAC's grid first, so a shade drawn from a ramp is found exactly.
            const int r6 = (r * 63 + 127) / 255, g6 = (g * 63 + 127) / 255, b6 = (b * 63 + 127) / 255;
            auto hit =
                exact.find(std::uint32_t(dac8(r6)) << 16 | std::uint32_t(dac8(g6)) << 8 | std::uint32_t(dac8(b6)));
            int k;
            if (hit != exact.end()) {
                k = hit->second;
            } else {
                const double t = (bayerThreshold(x, y) - 0.5) * kDitherSpread;
                k = nearestShade(shades, r + t, g + t, b + t);
            }
            out.pixels[std::size_t(y) * canvas.width + x] = std::uint8_t(shades[k].entry);
        }
    }
    return true;
}

}  // namespace assets
