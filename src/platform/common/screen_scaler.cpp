// SPDX-License-Identifier: MIT
// The picture's place in its output for each scaling choice, and the area-weighted scaler.
#include "screen_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The largest rectangle of shape aspectWidth:aspectHeight in the output, centred.
ScreenRect fitted(int width, int height, std::int64_t aspectWidth, std::int64_t aspectHeight) {
    int w, h;
    if (width * aspectHeight >= height * aspectWidth) {
        h = height;
        w = int((height * aspectWidth * 2 + aspectHeight) / (aspectHeight * 2));
    } else {
        w = width;
        h = int((width * aspectHeight * 2 + aspectWidth) / (aspectWidth * 2));
    }
    w = std::clamp(w, 1, width);
    h = std::clamp(h, 1, height);
    return ScreenRect{(width - w) / 2, (height - h) / 2, w, h};
}

// Whole-number scales: of all that fit, the largest whose pixel shape is within a tenth of a 4:3
// picture's (for 320x200: 5 wide by 6 tall, 4 by 5, 6 by 7 ...); when none is, the one nearest
// that shape (the larger of equals). Empty when not even 1 by 1 fits.
ScreenRect wholeNumbers(int width, int height, int sourceWidth, int sourceHeight) {
    // A pixel of a 4:3 picture is 3*sourceWidth / (4*sourceHeight) times as tall as wide.
    const double tallness = 3.0 * sourceWidth / (4.0 * sourceHeight);
    const double nearEnough = std::log(1.1);
    int bestX = 0, bestY = 0;
    bool bestNear = false;
    double bestOff = 0;
    for (int sy = 1; sy <= height / sourceHeight; ++sy)
        for (int sx = 1; sx <= width / sourceWidth; ++sx) {
            double off = std::abs(std::log(double(sy) / sx / tallness));
            bool near = off <= nearEnough + 1e-9;
            long area = long(sx) * sy, bestArea = long(bestX) * bestY;
            bool better = bestX == 0 || (near && !bestNear) || (near && bestNear && area > bestArea) ||
                          (!near && !bestNear && (off < bestOff - 1e-9 || (off < bestOff + 1e-9 && area > bestArea)));
            if (better) {
                bestX = sx;
                bestY = sy;
                bestNear = near;
                bestOff = off;
            }
        }
    if (bestX == 0) return ScreenRect{0, 0, 0, 0};
    int w = bestX * sourceWidth, h = bestY * sourceHeight;
    return ScreenRect{(width - w) / 2, (height - h) / 2, w, h};
}

// Two 0xFFRRGGBB pixels mixed, `wa` of 256 parts of a.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t wa) {
    std::uint32_t wb = 256 - wa;
    std::uint32_t rb = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + 0x800080) >> 8 & 0xFF00FF;
    std::uint32_t g = ((a & 0x00FF00) * wa + (b & 0x00FF00) * wb + 0x008000) >> 8 & 0x00FF00;
    return 0xFF000000u | rb | g;
}

// Rows `a` and `b` mixed into `out`, `wa` of 256 parts of a: mix() on each pixel, four at a time.
// Vectors of the compiler (GCC's and Clang's) keep it portable: to SIMD where the target has it,
// else to the same scalar arithmetic.
void mixRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int n, std::uint32_t wa) {
    typedef std::uint32_t Pixels __attribute__((vector_size(16)));
    const std::uint32_t wb = 256 - wa;
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        Pixels x, y;
        std::memcpy(&x, a + j, sizeof x);
        std::memcpy(&y, b + j, sizeof y);
        Pixels rb = ((x & 0xFF00FF) * wa + (y & 0xFF00FF) * wb + 0x800080) >> 8 & 0xFF00FF;
        Pixels g = ((x & 0x00FF00) * wa + (y & 0x00FF00) * wb + 0x008000) >> 8 & 0x00FF00;
        Pixels mixed = rb | g | 0xFF000000u;
        std::memcpy(out + j, &mixed, sizeof mixed);
    }
    for (; j < n; ++j) out[j] = mix(a[j], b[j], wa);
}

// Any number of pixels `stride` apart mixed by their weights (summing to 256).
inline std::uint32_t mixMany(const std::uint32_t* p, std::ptrdiff_t stride, const std::uint16_t* w, int n) {
    std::uint32_t r = 128, g = 128, b = 128;
    for (int k = 0; k < n; ++k) {
        std::uint32_t c = p[k * stride];
        r += (c >> 16 & 0xFF) * w[k];
        g += (c >> 8 & 0xFF) * w[k];
        b += (c & 0xFF) * w[k];
    }
    return 0xFF000000u | (r >> 8) << 16 | (g >> 8) << 8 | (b >> 8);
}

AxisReach axisReach(const AxisWeights& a, int source) {
    AxisReach r;
    r.firstTarget.assign(std::size_t(std::max(0, source)), -1);
    r.lastTarget.assign(std::size_t(std::max(0, source)), -1);
    for (std::size_t j = 0; j < a.first.size(); ++j)
        for (int c = a.first[j]; c < a.first[j] + a.count[j]; ++c) {
            if (r.firstTarget[std::size_t(c)] < 0) r.firstTarget[std::size_t(c)] = int(j);
            r.lastTarget[std::size_t(c)] = int(j);
        }
    return r;
}

}  // namespace

ScreenRect letterboxRect(int width, int height) {
    if (width <= 0 || height <= 0) return ScreenRect{0, 0, 0, 0};
    return fitted(width, height, 4, 3);
}

ScreenRect scaledRect(int width, int height, int sourceWidth, int sourceHeight, Scaling scaling) {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return ScreenRect{0, 0, 0, 0};
    if (scaling == Scaling::square) return fitted(width, height, sourceWidth, sourceHeight);
    if (scaling == Scaling::integer) {
        ScreenRect r = wholeNumbers(width, height, sourceWidth, sourceHeight);
        if (r.width > 0) return r;
    }
    return letterboxRect(width, height);
}

AxisWeights axisWeights(int source, int target) {
    AxisWeights a;
    if (source <= 0 || target <= 0) return a;
    a.first.resize(target);
    a.count.resize(target);
    a.offset.resize(target);
    // In units of 1/(source*target) of the source: source pixel c spans [c*target, (c+1)*target),
    // target pixel j spans [j*source, (j+1)*source).
    const std::int64_t s = source, t = target;
    for (int j = 0; j < target; ++j) {
        std::int64_t begin = j * s, end = begin + s;
        int c = int(begin / t);
        a.first[j] = c;
        a.offset[j] = int(a.weights.size());
        std::int64_t covered = 0;
        int given = 0;
        while (c < source && c * t < end) {
            std::int64_t overlap = std::min(end, (c + 1) * t) - std::max(begin, c * t);
            covered += overlap;
            // Cumulative rounding, so the weights sum to exactly 256.
            int upTo = int((covered * 256 * 2 + s) / (s * 2));
            a.weights.push_back(std::uint16_t(upTo - given));
            given = upTo;
            ++c;
        }
        a.count[j] = c - a.first[j];
    }
    return a;
}

void scalerPrepare(Scaler& s, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    if (sourceWidth == s.sourceWidth && sourceHeight == s.sourceHeight && targetWidth == s.targetWidth &&
        targetHeight == s.targetHeight)
        return;
    s.sourceWidth = sourceWidth;
    s.sourceHeight = sourceHeight;
    s.targetWidth = targetWidth;
    s.targetHeight = targetHeight;
    s.columns = axisWeights(sourceWidth, targetWidth);
    s.rows = axisWeights(sourceHeight, targetHeight);
    s.columnReach = axisReach(s.columns, sourceWidth);
    s.rowReach = axisReach(s.rows, sourceHeight);
    s.columnsInPairs = !s.columns.count.empty();
    s.firstWeight.assign(s.columns.count.size(), 256);
    s.blended.clear();
    for (std::size_t j = 0; j < s.columns.count.size(); ++j) {
        if (s.columns.count[j] > 2) s.columnsInPairs = false;
        if (s.columns.count[j] != 2) continue;
        s.firstWeight[j] = s.columns.weights[std::size_t(s.columns.offset[j])];
        s.blended.push_back(int(j));
    }
    s.wide.assign(std::size_t(std::max(0, sourceHeight)) * std::size_t(std::max(0, targetWidth)), 0);
}

ScreenRect scalerReach(const Scaler& s, const ScreenRect& part) {
    int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    int x1 = std::min(part.x + part.width, s.sourceWidth) - 1, y1 = std::min(part.y + part.height, s.sourceHeight) - 1;
    if (s.targetWidth <= 0 || s.targetHeight <= 0 || x0 > x1 || y0 > y1) return ScreenRect{0, 0, 0, 0};
    // Every source pixel reaches at least one target pixel, and the reaches run in order.
    int j0 = s.columnReach.firstTarget[std::size_t(x0)], j1 = s.columnReach.lastTarget[std::size_t(x1)];
    int i0 = s.rowReach.firstTarget[std::size_t(y0)], i1 = s.rowReach.lastTarget[std::size_t(y1)];
    return ScreenRect{j0, i0, j1 - j0 + 1, i1 - i0 + 1};
}

void scalePicturePart(Scaler& s, const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch,
                      const ScreenRect& part) {
    const int tw = s.targetWidth;
    const int j0 = std::max(part.x, 0), j1 = std::min(part.x + part.width, tw);
    const int i0 = std::max(part.y, 0), i1 = std::min(part.y + part.height, s.targetHeight);
    if (s.sourceWidth <= 0 || s.sourceHeight <= 0 || j0 >= j1 || i0 >= i1) return;
    const AxisWeights& columns = s.columns;
    const AxisWeights& rows = s.rows;
    // The source rows the part's target rows take, each at the target's width (its part's columns).
    const int y0 = rows.first[std::size_t(i0)];
    const int y1 = rows.first[std::size_t(i1 - 1)] + rows.count[std::size_t(i1 - 1)];
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from = source + std::ptrdiff_t(y) * sourcePitch;
        std::uint32_t* to = s.wide.data() + std::ptrdiff_t(y) * tw;
        if (s.columnsInPairs) {
            // Each target column its first source column, then the few that blend two.
            const int* first = columns.first.data();
            for (int j = j0; j < j1; ++j) to[j] = from[first[j]];
            for (auto m = std::lower_bound(s.blended.begin(), s.blended.end(), j0); m != s.blended.end() && *m < j1;
                 ++m) {
                const std::uint32_t* p = from + first[*m];
                to[*m] = mix(p[0], p[1], s.firstWeight[std::size_t(*m)]);
            }
            continue;
        }
        for (int j = j0; j < j1; ++j) {
            const std::uint32_t* p = from + columns.first[j];
            const std::uint16_t* w = columns.weights.data() + columns.offset[j];
            int n = columns.count[j];
            to[j] = n == 1 ? p[0] : n == 2 ? mix(p[0], p[1], w[0]) : mixMany(p, 1, w, n);
        }
    }
    const int partWidth = j1 - j0;
    for (int i = i0; i < i1; ++i) {
        std::uint32_t* to = target + std::ptrdiff_t(i) * targetPitch + j0;
        const std::uint32_t* row = s.wide.data() + std::ptrdiff_t(rows.first[i]) * tw + j0;
        const std::uint16_t* w = rows.weights.data() + rows.offset[i];
        int n = rows.count[i];
        if (n == 1) {
            std::memcpy(to, row, std::size_t(partWidth) * 4);
        } else if (n == 2) {
            mixRows(row, row + tw, to, partWidth, w[0]);
        } else {
            for (int j = 0; j < partWidth; ++j) to[j] = mixMany(row + j, tw, w, n);
        }
    }
}

void scalePicture(Scaler& s, const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch) {
    scalePicturePart(s, source, sourcePitch, target, targetPitch, ScreenRect{0, 0, s.targetWidth, s.targetHeight});
}

void fillBorders(std::uint32_t* out, int width, int height, int pitch, const ScreenRect& picture) {
    const std::uint32_t black = 0xFF000000u;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = out + std::ptrdiff_t(y) * pitch;
        if (y < picture.y || y >= picture.y + picture.height) {
            std::fill(row, row + width, black);
        } else {
            std::fill(row, row + picture.x, black);
            std::fill(row + picture.x + picture.width, row + width, black);
        }
    }
}
