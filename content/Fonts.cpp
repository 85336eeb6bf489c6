#include "content/Fonts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/Canvas.h"
#include "content/Sheet.h"

namespace content {

namespace {

struct FontStyle
{
    Face face;
    double size;
    int padLeft, padRight;  // clear columns on each side of the advance
    int padTop, padBottom;
    double outline;  // dark edge width, pixels outside the ink
    double shadowX, shadowY, shadowAlpha;
    int shadowBlur;  // a soft shadow: its blur radius in pixels
    bool gradient;   // a light top-to-bottom shade inside the letters
    bool trim;       // the cell is the advance plus one column, so that letters sit close
    bool hinted;     // slight hinting, metrics hinted at the size: crisp small print
};

// Font 0: headings and floating numbers; font 1: buttons, titles and lists; font 2: small print.
const FontStyle kStyles[3] = {
    {Face::SerifBold, 29, 0, 0, 2, 3, 2.0, 1.0, 2.0, 0.65, 1, true, false, false},
    {Face::SansCondensedBold, 15, 0, 0, 0, 1, 1.0, 0.0, 1.0, 0.60, 1, false, true, false},
    {Face::Sans, 12, 0, 1, 0, 1, 0.0, 1.0, 1.0, 0.75, 0, false, false, true},
};

struct GlyphMetrics
{
    unsigned long index = 0;
    double advance = 0;
    cairo_text_extents_t ink{};
};

void SetStyle(cairo_t* cr, const FontStyle& style)
{
    SetFont(cr, style.face, style.size);
    if (!style.hinted)
        return;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

BuiltFont BuildFont(int font, const std::u32string& alphabet)
{
    if (font < 0 || font > 2)
        throw std::invalid_argument("no such font");
    const FontStyle& style = kStyles[font];

    // Metrics of every character through a scratch context.
    Canvas scratch(8, 8);
    cairo_t* cr = scratch.cr();
    SetStyle(cr, style);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    std::vector<GlyphMetrics> metrics;
    double ascent = 0, descent = 0;
    for (char32_t c : alphabet) {
        const std::string utf8 = ToUtf8(std::u32string(1, c));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
            count != 1)
            throw std::runtime_error("no glyph for a character of the alphabet");
        GlyphMetrics m;
        m.index = glyphs[0].index;
        cairo_glyph_free(glyphs);
        cairo_glyph_t g{m.index, 0, 0};
        cairo_scaled_font_glyph_extents(scaled, &g, 1, &m.ink);
        m.advance = m.ink.x_advance;
        ascent = std::max(ascent, -m.ink.y_bearing);
        descent = std::max(descent, m.ink.y_bearing + m.ink.height);
        metrics.push_back(m);
    }
    const int edge = static_cast<int>(std::ceil(style.outline));
    const int top = -static_cast<int>(std::ceil(ascent)) - style.padTop - edge;
    const int bottom = static_cast<int>(std::ceil(descent)) + style.padBottom + edge;
    const int lineHeight = bottom - top;

    // Each glyph in its own cell, packed into one texture.
    SpriteSheet sheet;
    const int atlas = sheet.Atlas("font.png", 1);
    BuiltFont out;
    out.lineHeight = lineHeight;
    for (const GlyphMetrics& m : metrics) {
        const int advance = static_cast<int>(std::lround(m.advance));
        int left = std::min(0, static_cast<int>(std::floor(m.ink.x_bearing)) - edge);
        const int inkRight = static_cast<int>(std::ceil(m.ink.x_bearing + m.ink.width)) + edge;
        int right = std::max(advance, inkRight);
        left -= style.padLeft;
        right += style.padRight;
        if (style.trim) {
            // The advance and one column, the outline's left edge included; wider only where
            // the ink itself reaches further.
            left = std::min(-edge, static_cast<int>(std::floor(m.ink.x_bearing)) - edge);
            right = std::max(left + advance + 1, inkRight);
        }
        const int width = right - left;
        Canvas cell(width, lineHeight);
        cairo_t* g = cell.cr();
        SetStyle(g, style);
        cairo_glyph_t glyph{m.index, static_cast<double>(-left), static_cast<double>(-top)};
        if (style.shadowAlpha > 0) {
            // The shadow, drawn apart and blurred when soft; black stays black under any tint.
            Canvas shade(width, lineHeight);
            cairo_t* sg = shade.cr();
            SetStyle(sg, style);
            cairo_glyph_t shadow = glyph;
            shadow.x += style.shadowX;
            shadow.y += style.shadowY;
            cairo_glyph_path(sg, &shadow, 1);
            cairo_set_source_rgba(sg, 0.03, 0.02, 0.06, style.shadowAlpha);
            if (style.outline > 0) {
                cairo_set_line_width(sg, 2 * style.outline);
                cairo_set_line_join(sg, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(sg);
            }
            cairo_fill(sg);
            if (style.shadowBlur > 0) {
                // Soft, but without a faint haze reaching the cell's edges.
                Blur(shade, style.shadowBlur);
                shade.Flush();
                for (int y = 0; y < lineHeight; ++y)
                    for (int x = 0; x < width; ++x)
                        if ((shade.Row(y)[x] >> 24) < 20)
                            shade.Row(y)[x] = 0;
                shade.MarkDirty();
            }
            cell.Paint(shade, 0, 0);
        }
        if (style.outline > 0) {
            cairo_glyph_path(g, &glyph, 1);
            cairo_set_source_rgba(g, 0.05, 0.03, 0.08, 0.92);
            cairo_set_line_width(g, 2 * style.outline);
            cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(g);
        }
        cairo_glyph_path(g, &glyph, 1);
        if (style.gradient) {
            cairo_pattern_t* p = cairo_pattern_create_linear(0, -top - ascent, 0, -top + descent);
            cairo_pattern_add_color_stop_rgb(p, 0.0, 1.0, 1.0, 1.0);
            cairo_pattern_add_color_stop_rgb(p, 0.55, 0.93, 0.93, 0.93);
            cairo_pattern_add_color_stop_rgb(p, 1.0, 0.78, 0.78, 0.78);
            cairo_set_source(g, p);
            cairo_fill(g);
            cairo_pattern_destroy(p);
        } else {
            cairo_set_source_rgb(g, 1, 1, 1);
            cairo_fill(g);
        }
        sheet.Image(atlas, std::move(cell));
        GlyphBox box;
        box.w = width;
        box.h = lineHeight;
        box.dy = top;
        out.glyphs.push_back(box);
    }
    SpriteSheet::Output packed = sheet.Finish();
    for (size_t i = 0; i < out.glyphs.size(); ++i) {
        out.glyphs[i].x = packed.file.images[i].x;
        out.glyphs[i].y = packed.file.images[i].y;
    }
    out.texture = std::move(packed.textures.at(0).data);
    out.glyphFile = WriteGlyphFile(out.glyphs);
    return out;
}

}  // namespace content
