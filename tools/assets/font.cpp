// SPDX-License-Identifier: MIT
// makeFont: renders DejaVu Sans Bold into the 17x20 glyph atlas "font.sci" with a colour ramp.
#include "font.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_canvas.h"
#include "makers.h"
#include "sci_format.h"

namespace assets {

namespace {

constexpr int kSuper = 4;        // supersampling of each glyph before it is cut to whole pixels
constexpr double kBaseline = 17;  // glyph row under the letters' feet; rows below it hold descenders
constexpr double kCapHeight = 14;

struct GlyphSource {
    std::uint8_t ch;   // CP437 byte
    const char* utf8;  // the character to render
};

const GlyphSource kGlyphs[] = {
    {'A', "A"}, {'B', "B"}, {'C', "C"}, {'D', "D"}, {'E', "E"}, {'F', "F"}, {'G', "G"}, {'H', "H"},
    {'I', "I"}, {'J', "J"}, {'K', "K"}, {'L', "L"}, {'M', "M"}, {'N', "N"}, {'O', "O"}, {'P', "P"},
    {'Q', "Q"}, {'R', "R"}, {'S', "S"}, {'T', "T"}, {'U', "U"}, {'V', "V"}, {'W', "W"}, {'X', "X"},
    {'Y', "Y"}, {'Z', "Z"}, {0x8F, "\xC3\x85"}, {0x8E, "\xC3\x84"}, {0x99, "\xC3\x96"},
    {'0', "0"}, {'1', "1"}, {'2', "2"}, {'3', "3"}, {'4', "4"}, {'5', "5"}, {'6', "6"}, {'7', "7"},
    {'8', "8"}, {'9', "9"}, {'-', "-"}, {'!', "!"}, {'?', "?"}, {'.', "."}, {',', ","}, {'@', "@"},
    {'"', "\""}, {'(', "("}, {')', ")"}, {':', ":"}, {'*', "*"},
};

// Renders one character as a 15x20 ink mask for slot columns 1..15: bold, on the common
// baseline, narrowed or lowered in height only where it would not fit.
std::vector<bool> renderGlyph(const char* utf8, double fontSize) {
    const int w = (kGlyphPitch - 1) * kSuper, h = kGlyphHeight * kSuper;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kSuper, kSuper);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, fontSize);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    const double room = kGlyphPitch - 1 - 0.6;
    double sx = e.width > room ? room / e.width : 1.0;
    // Accents that would rise above the band lower the whole letter a little; descenders
    // longer than the three rows below the baseline are cut.
    double top = kBaseline + e.y_bearing;
    double sy = top < 0.3 ? (kBaseline - 0.3) / (kBaseline - top) : 1.0;
    cairo_translate(cr, (kGlyphPitch - 1) / 2.0, kBaseline);
    cairo_scale(cr, sx, sy);
    cairo_move_to(cr, -(e.x_bearing + e.width / 2), 0);
    cairo_text_path(cr, utf8);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.35);  // a touch bolder than the face itself
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<bool> mask((kGlyphPitch - 1) * kGlyphHeight, false);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphPitch - 1; ++x) {
            int sum = 0;
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i) sum += data[(y * kSuper + j) * stride + x * kSuper + i];
            mask[y * (kGlyphPitch - 1) + x] = sum >= 128 * kSuper * kSuper;
        }
    cairo_surface_destroy(s);
    return mask;
}

// The font size at which a capital H is kCapHeight rows tall.
double capFontSize() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return e.height > 0 ? 100 * kCapHeight / e.height : 19;
}

void setEntry(formats::SciImage& img, int entry, Rgb c) {
    img.palette[3 * entry] = static_cast<std::uint8_t>(std::lround(c.r * 63));
    img.palette[3 * entry + 1] = static_cast<std::uint8_t>(std::lround(c.g * 63));
    img.palette[3 * entry + 2] = static_cast<std::uint8_t>(std::lround(c.b * 63));
}

// Copies glyphs from the atlas into the preview area, 17 columns apart as the demo draws them,
// ink only, so the backdrop shows between the letters.
void previewLine(formats::SciImage& img, const char* text, int row) {
    int len = static_cast<int>(std::string(text).size());
    int x = (320 - len * kGlyphWidth) / 2;
    for (int i = 0; i < len; ++i, x += kGlyphWidth) {
        int band, column;
        if (text[i] == ' ' || !glyphPlace(static_cast<std::uint8_t>(text[i]), band, column)) continue;
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int k = 0; k < kGlyphWidth; ++k) {
                std::uint8_t v = img.pixels[(band + r) * 320 + column + k];
                if (v != 0 && x + k >= 0 && x + k < 320) img.pixels[(row + r) * 320 + x + k] = v;
            }
    }
}

}  // namespace

bool glyphPlace(std::uint8_t ch, int& band, int& column) {
    if (ch >= 'A' && ch <= 'S') {
        band = 0;
        column = kGlyphPitch * (ch - 'A');
    } else if (ch >= 'T' && ch <= 'Z') {
        band = 20;
        column = kGlyphPitch * (ch - 'T');
    } else if (ch == 0x8F || ch == 0x8E || ch == 0x99) {
        band = 20;
        column = ch == 0x8F ? 112 : ch == 0x8E ? 128 : 144;
    } else if (ch >= '0' && ch <= '9') {
        band = 40;
        column = kGlyphPitch * (ch - '0');
    } else {
        static const char kMarks[] = "-!?.,@\"():*";
        const char* p = ch ? std::char_traits<char>::find(kMarks, sizeof kMarks - 1, static_cast<char>(ch)) : nullptr;
        if (!p) return false;
        band = 60;
        column = kGlyphPitch * static_cast<int>(p - kMarks);
    }
    return true;
}

bool makeFont(const std::string& outDir, std::string& error) {
    formats::SciImage img;
    img.palette.fill(0);
    // The ramp: pale gold at the top of each glyph through orange to a deep rose at its foot.
    for (int r = 0; r < kGlyphHeight; ++r) {
        double t = r / double(kGlyphHeight - 1);
        Rgb c = t < 0.5 ? mix(hex(0xfff8c0), hex(0xffb020), t * 2) : mix(hex(0xffb020), hex(0xe02a6a), (t - 0.5) * 2);
        setEntry(img, kFontRampFirst + r, c);
    }
    for (int i = 0; i < kFontPreviewCount; ++i)
        setEntry(img, kFontPreviewFirst + i, mix(hex(0x0a0a2a), hex(0x3a1a5a), i / double(kFontPreviewCount - 1)));
    double size = capFontSize();
    for (const GlyphSource& g : kGlyphs) {
        int band = 0, column = 0;
        glyphPlace(g.ch, band, column);
        std::vector<bool> mask = renderGlyph(g.utf8, size);
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int k = 0; k < kGlyphPitch - 1; ++k)
                if (mask[r * (kGlyphPitch - 1) + k])
                    img.pixels[(band + r) * 320 + column + 1 + k] = static_cast<std::uint8_t>(kFontRampFirst + r);
    }
    // Below the atlas, a preview of every glyph on a dark backdrop.
    for (int y = kAtlasRows; y < 200; ++y)
        std::fill_n(img.pixels.begin() + y * 320, 320,
                    static_cast<std::uint8_t>(kFontPreviewFirst + (y - kAtlasRows) * kFontPreviewCount / (200 - kAtlasRows)));
    previewLine(img, "SNORKELVISAN", 84);
    previewLine(img, "ABCDEFGHIJKLMNOPQRS", 108);
    previewLine(img, "TUVWXYZ\x8F\x8E\x99", 130);
    previewLine(img, "0123456789", 152);
    previewLine(img, "-!?.,@\"():*", 174);
    return formats::writeFileAtomically(outDir + "/font.sci", formats::serializeSci(img), &error);
}

}  // namespace assets
