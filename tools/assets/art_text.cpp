// SPDX-License-Identifier: MIT
// Lettering with Cairo's text paths over DejaVu fonts.
#include "art_text.h"

#include <algorithm>

namespace assets {

namespace {

struct Fit {
    double sx, sy;
    cairo_text_extents_t ext;
};

Fit prepare(cairo_t* cr, const char* utf8, const Lettering& style) {
    cairo_select_font_face(cr, style.family, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
    Fit fit{};
    cairo_text_extents(cr, utf8, &fit.ext);
    fit.sy = style.stretchY;
    fit.sx = 1.0;
    if (style.maxWidth > 0 && fit.ext.width > style.maxWidth) fit.sx = style.maxWidth / fit.ext.width;
    return fit;
}

void textPath(cairo_t* cr, const char* utf8, const Fit& fit, double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, fit.sx, fit.sy);
    cairo_translate(cr, -(fit.ext.x_bearing + fit.ext.width / 2), -(fit.ext.y_bearing + fit.ext.height / 2));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, utf8);
    cairo_restore(cr);
}

}  // namespace

void letteringSize(cairo_t* cr, const char* utf8, const Lettering& style, double& width, double& height) {
    cairo_save(cr);
    Fit fit = prepare(cr, utf8, style);
    width = fit.ext.width * fit.sx;
    height = fit.ext.height * fit.sy;
    cairo_restore(cr);
}

void drawLettering(cairo_t* cr, const char* utf8, double cx, double cy, const Lettering& style) {
    cairo_save(cr);
    Fit fit = prepare(cr, utf8, style);
    double h = fit.ext.height * fit.sy;
    double top = cy - h / 2, bottom = cy + h / 2;
    if (style.shadowAlpha > 0) {
        textPath(cr, utf8, fit, cx + style.shadowDx, cy + style.shadowDy);
        setColour(cr, style.shadow, style.shadowAlpha);
        if (style.outlineWidth > 0) {
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    textPath(cr, utf8, fit, cx, cy);
    if (style.outlineWidth > 0) {
        setColour(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    if (style.fill.empty()) cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    else addSteppedStops(p, style.fill);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    if (style.gloss > 0) {
        // A hard-edged highlight band across the upper letters, as chrome lettering was pixelled.
        cairo_fill_preserve(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, cx - 1000, top + (bottom - top) * 0.12, 2000, (bottom - top) * 0.1);
        setColour(cr, hex(0xffffff), style.gloss);
        cairo_fill(cr);
        cairo_reset_clip(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace assets
