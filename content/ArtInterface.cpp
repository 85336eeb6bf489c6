// The interface's sprite file (media entry 4): buttons, bars, sliders, check boxes, the frames
// and panels as nine-slice pieces, the name box, the message arrow and the owl who brings the
// messages, the cursor, the lanterns and the ornament of the menu, the lock, the star medallion,
// the upgrade buttons, the ring buttons of the map and the upgrade icons.
//
// Pieces that are tiled (button middles, frame edges, fills) vary only across their length's
// normal, so they join without seams; corners and caps are cut from one drawing with them.

#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "content/Icons.h"
#include "content/Look.h"

namespace content {

using namespace look;

namespace {

// Cuts a rectangle out of a drawing.
Canvas Cut(const Canvas& src, int x, int y, int w, int h)
{
    Canvas out(w, h);
    cairo_set_operator(out.cr(), CAIRO_OPERATOR_SOURCE);
    out.Paint(src, -x, -y);
    cairo_set_operator(out.cr(), CAIRO_OPERATOR_OVER);
    return out;
}

// ---- buttons ------------------------------------------------------------------------------

constexpr int kButtonH = 34, kButtonCap = 16, kButtonMid = 8;

// look 0 normal, 1 hover light (drawn over the normal look), 2 pressed or greyed.
Canvas ButtonDrawing(int look)
{
    const int w = 2 * kButtonCap + kButtonMid, h = kButtonH;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double r = 14;
    if (look == 1) {
        RoundedRect(cr, 2, 2, w - 4, h - 4, r);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, h - 2);
        AddStop(p, 0, kLanternHot.WithAlpha(0.26));
        AddStop(p, 0.5, kLantern.WithAlpha(0.10));
        AddStop(p, 1, kLantern.WithAlpha(0.20));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        RoundedRect(cr, 2, 2, w - 4, h - 4, r);
        SetColour(cr, kLanternHot.WithAlpha(0.95));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return c;
    }
    const bool pressed = look == 2;
    // Body.
    RoundedRect(cr, 2, 2, w - 4, h - 4, r);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 2, 0, h - 2);
    if (pressed) {
        AddStop(body, 0, Colour::Hex(0x0e0c24));
        AddStop(body, 1, Colour::Hex(0x2a2250));
    } else {
        AddStop(body, 0, Colour::Hex(0x4a3a82));
        AddStop(body, 0.48, Colour::Hex(0x2e2562));
        AddStop(body, 0.52, Colour::Hex(0x241d52));
        AddStop(body, 1, Colour::Hex(0x1a1540));
    }
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Brass rim.
    RoundedRect(cr, 2, 2, w - 4, h - 4, r);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(rim, 0, pressed ? Colour::Hex(0x7a5a2a) : kBrassLight);
    AddStop(rim, 0.5, pressed ? Colour::Hex(0x5e4019) : kBrass);
    AddStop(rim, 1, pressed ? Colour::Hex(0x8a6a34) : Colour::Hex(0x7a5424));
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    RoundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, r + 1.25);
    SetColour(cr, Colour::Hex(0x0a0612, 0.85));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Inner light (or shadow when pressed) along the top.
    cairo_move_to(cr, r, 4.8);
    cairo_line_to(cr, w - r, 4.8);
    SetColour(cr, pressed ? Colour::Hex(0x000000, 0.5) : Colour::Hex(0xd8c8ff, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    return c;
}

// ---- small controls -----------------------------------------------------------------------

// A round brass knob with a triangle pointing along `angle`.
Canvas ArrowKnob(int size, double angle, int state)
{
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double C = size / 2.0;
    CirclePath(cr, C, C, C - 1);
    cairo_pattern_t* p = cairo_pattern_create_radial(C - 3, C - 3, 1, C, C, C);
    AddStop(p, 0, state == 1 ? Colour::Hex(0x6a5aa8) : Colour::Hex(0x4a3a82));
    AddStop(p, 1, state == 2 ? Colour::Hex(0x0c0a20) : Colour::Hex(0x1a1540));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    CirclePath(cr, C, C, C - 1.5);
    SetColour(cr, state == 1 ? kBrassLight : kBrass);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, C, C + (state == 2 ? 1 : 0));
    cairo_rotate(cr, angle);
    cairo_move_to(cr, C * 0.45, 0);
    cairo_line_to(cr, -C * 0.3, -C * 0.42);
    cairo_line_to(cr, -C * 0.3, C * 0.42);
    cairo_close_path(cr);
    cairo_restore(cr);
    SetColour(cr, state == 1 ? kLanternHot : kBrassLight);
    cairo_fill(cr);
    return c;
}

Canvas Track(int w, int h, bool vertical)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    if (vertical) {
        cairo_rectangle(cr, w / 2.0 - 4, 0, 8, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(w / 2.0 - 4, 0, w / 2.0 + 4, 0);
        AddStop(p, 0, Colour::Hex(0x05051a));
        AddStop(p, 0.5, Colour::Hex(0x181840));
        AddStop(p, 1, Colour::Hex(0x05051a));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        for (double x : {w / 2.0 - 4.5, w / 2.0 + 4.5}) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
        }
    } else {
        cairo_rectangle(cr, 0, h / 2.0 - 4, w, 8);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, h / 2.0 - 4, 0, h / 2.0 + 4);
        AddStop(p, 0, Colour::Hex(0x05051a));
        AddStop(p, 0.5, Colour::Hex(0x181840));
        AddStop(p, 1, Colour::Hex(0x05051a));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        for (double y : {h / 2.0 - 4.5, h / 2.0 + 4.5}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
    }
    SetColour(cr, kBrass.WithAlpha(0.9));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return c;
}

Canvas Thumb(int w, int h, int state)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 1, 1, w - 2, h - 2, std::min(w, h) / 2.5);
    cairo_pattern_t* p = BrassPattern(0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Colour::Hex(0x2a1a06));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (state > 0) {
        RoundedRect(cr, 1, 1, w - 2, h - 2, std::min(w, h) / 2.5);
        SetColour(cr, state == 1 ? kLanternHot.WithAlpha(0.35) : Colour::Hex(0xffffff, 0.5));
        cairo_fill(cr);
    }
    // Grip lines across the thumb.
    const bool tall = h > w;
    for (int k = -1; k <= 1; ++k) {
        if (tall) {
            cairo_move_to(cr, 4, h / 2.0 + k * 4);
            cairo_line_to(cr, w - 4, h / 2.0 + k * 4);
        } else {
            cairo_move_to(cr, w / 2.0 + k * 3, 5);
            cairo_line_to(cr, w / 2.0 + k * 3, h - 5);
        }
    }
    SetColour(cr, Colour::Hex(0x4a300e, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return c;
}

Canvas CheckBox(bool ticked)
{
    Canvas c(22, 22);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 1.5, 1.5, 19, 19, 4);
    SetColour(cr, Colour::Hex(0x0c0b24));
    cairo_fill_preserve(cr);
    BrassRail(cr, 2);
    if (ticked) {
        cairo_move_to(cr, 5.5, 11.5);
        cairo_line_to(cr, 9.5, 16);
        cairo_line_to(cr, 17.5, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, Colour::Hex(0x1a0e04));
        cairo_set_line_width(cr, 4.5);
        cairo_stroke_preserve(cr);
        SetColour(cr, kLanternHot);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
    }
    return c;
}

// ---- frames -------------------------------------------------------------------------------

// A nine-slice frame drawn whole at 3 x 3 cells of `t` (corners), `len` (edges) and a fill,
// then cut. Returns the pieces in the order of the frame's animation: 0 top-left, 1 top,
// 2 top-right, 3 left, 4 fill, 5 right, 6 bottom-left, 7 bottom, 8 bottom-right.
struct NinePieces
{
    Canvas pieces[9] = {Canvas(1, 1), Canvas(1, 1), Canvas(1, 1), Canvas(1, 1), Canvas(1, 1),
                        Canvas(1, 1), Canvas(1, 1), Canvas(1, 1), Canvas(1, 1)};
};

// `inset` true draws a sunken well (frame 21), false the raised brass frame (frame 4).
NinePieces FrameDrawing(int t, bool inset)
{
    const int len = 16, fill = 32;
    // The border drawing: a rectangle whose inside is (t, t)-(t + len, t + len).
    const int W = 2 * t + len, H = 2 * t + len;
    Canvas border(W, H);
    cairo_t* cr = border.cr();
    // Everything across the band is a function of the distance to the inner edge, so the
    // edges tile; the corners round off the outside.
    // Round parts stay inside the corner cells: a radius never reaches past t.
    RoundedRect(cr, 0.5, 0.5, W - 1, H - 1, t - 1);
    SetColour(cr, inset ? Colour::Hex(0x3a3460) : Colour::Hex(0x2a1a0a));
    cairo_fill(cr);
    RoundedRect(cr, 1.5, 1.5, W - 3, H - 3, t - 2);
    if (inset) {
        SetColour(cr, Colour::Hex(0xd8b868));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_rectangle(cr, t - 2, t - 2, len + 4, len + 4);
        SetColour(cr, Colour::Hex(0x0a0a1c));
        cairo_fill(cr);
    } else {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, W, H);
        AddStop(p, 0, Colour::Hex(0xfff2c0));
        AddStop(p, 0.5, Colour::Hex(0xf0cc70));
        AddStop(p, 1, Colour::Hex(0xb88a40));
        cairo_set_source(cr, p);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        cairo_pattern_destroy(p);
        RoundedRect(cr, 3.5, 3.5, W - 7, H - 7, t - 4);
        SetColour(cr, Colour::Hex(0xffe8a8, 0.55));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, t - 1, t - 1, len + 2, len + 2);
        SetColour(cr, Colour::Hex(0x201408));
        cairo_fill(cr);
    }
    // The fill, tileable: an even wash with a faint grain that repeats every 32 pixels.
    Canvas fillTile(fill, fill);
    fillTile.Flush();
    for (int y = 0; y < fill; ++y) {
        uint32_t* row = fillTile.Row(y);
        for (int x = 0; x < fill; ++x) {
            const double n = 0.6 * (Fbm(x / 16.0, y / 16.0, inset ? 91 : 90, 3, 2) - 0.5) +
                             0.4 * (ValueNoise(x / 4.0, y / 4.0, inset ? 93 : 92, 8) - 0.5);
            const double a = inset ? 0.94 : 0.90;
            const double base[3] = {inset ? 0.20 : 0.32, inset ? 0.20 : 0.33, inset ? 0.36 : 0.62};
            uint32_t px = static_cast<uint32_t>(a * 255 + 0.5) << 24;
            for (int k = 0; k < 3; ++k) {
                const double v = std::clamp(base[k] * (1 + 0.28 * n), 0.0, 1.0) * a;
                px |= static_cast<uint32_t>(v * 255 + 0.5) << (16 - 8 * k);
            }
            row[x] = px;
        }
    }
    fillTile.MarkDirty();

    NinePieces out;
    const int xs[3] = {0, t, t + len}, ws[3] = {t, len, t};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            const int index = r * 3 + col;
            if (index == 4)
                out.pieces[4] = std::move(fillTile);
            else
                out.pieces[index] = Cut(border, xs[col], xs[r], ws[col], ws[r]);
        }
    return out;
}

// Frame animation in `DrawFrame` order: f0 top-left, f1 top, f2 top-right, f3 left, f4 fill,
// f5 right, f6 bottom-left, f7 bottom, f8 bottom-right; corners and edges sit outside the
// rectangle.
void FrameAnimation(SpriteSheet& s, int atlas, int anim, int t, bool inset)
{
    NinePieces n = FrameDrawing(t, inset);
    const int origins[9][2] = {{t, t}, {0, t}, {0, t}, {t, 0}, {0, 0}, {0, 0}, {t, 0}, {0, 0}, {0, 0}};
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i)
        frames.push_back(s.Frame(atlas, std::move(n.pieces[i]), origins[i][0], origins[i][1]));
    s.Animation(anim, frames);
}

// ---- the panel ----------------------------------------------------------------------------

constexpr int kPanelCorner = 40, kPanelEdge = 14, kPanelLen = 32;
const Colour kPanelFill = Colour::Hex(0x1b1a40, 0.96);

Canvas PanelDrawing()
{
    const int W = 2 * kPanelCorner + kPanelLen, H = W;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    const double e = kPanelEdge;
    // Body.
    RoundedRect(cr, 1, 1, W - 2, H - 2, 12);
    SetColour(cr, kPanelFill);
    cairo_fill(cr);
    // The brass band: two rails with a dark groove between.
    RoundedRect(cr, 2.5, 2.5, W - 5, H - 5, 11);
    BrassRail(cr, 3.5);
    cairo_rectangle(cr, e - 3, e - 3, W - 2 * e + 6, H - 2 * e + 6);
    BrassRail(cr, 2.2);
    RoundedRect(cr, 6.5, 6.5, W - 13, H - 13, 8);
    SetColour(cr, Colour::Hex(0x140c04, 0.9));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // Corner flourishes, reaching into the panel past the band.
    for (int corner = 0; corner < 4; ++corner) {
        cairo_save(cr);
        const double cx = corner % 2 == 0 ? 0 : W, cy = corner < 2 ? 0 : H;
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, corner % 2 == 0 ? 1 : -1, corner < 2 ? 1 : -1);
        cairo_move_to(cr, e + 2, 36);
        cairo_curve_to(cr, e + 10, 30, e + 6, e + 6, e + 14, e + 4);
        cairo_curve_to(cr, e + 18, e + 3, 30, e + 8, 36, e + 2);
        BrassRail(cr, 2.2);
        Rivet(cr, e + 4, e + 4, 4.2);
        SoftDot(cr, e + 4, e + 4, 2.4, Colour::Hex(0xc090ff, 0.9));
        cairo_restore(cr);
    }
    return c;
}

Canvas PanelCrest()
{
    Canvas c(250, 40);
    cairo_t* cr = c.cr();
    // A dark ribbon plaque with swallow-tail ends, behind the title.
    cairo_move_to(cr, 4, 6);
    cairo_line_to(cr, 246, 6);
    cairo_line_to(cr, 234, 20);
    cairo_line_to(cr, 246, 34);
    cairo_line_to(cr, 4, 34);
    cairo_line_to(cr, 16, 20);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 6, 0, 34);
    AddStop(p, 0, Colour::Hex(0x4a2248));
    AddStop(p, 1, Colour::Hex(0x24102a));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    BrassRail(cr, 2);
    RoundedRect(cr, 40, 2, 170, 36, 10);
    cairo_pattern_t* q = cairo_pattern_create_linear(0, 2, 0, 38);
    AddStop(q, 0, Colour::Hex(0x3a1c42));
    AddStop(q, 1, Colour::Hex(0x1a0c22));
    cairo_set_source(cr, q);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(q);
    BrassRail(cr, 2.2);
    return c;
}

// ---- the name box, the arrow, the cursor ---------------------------------------------------

Canvas NameBoxDrawing()
{
    const int w = 12 * 2 + 8, h = 32;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(p, 0, Colour::Hex(0x05051a));
    AddStop(p, 1, Colour::Hex(0x1c1c44));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    BrassRail(cr, 2.2);
    cairo_move_to(cr, 8, 5.5);
    cairo_line_to(cr, w - 8, 5.5);
    SetColour(cr, Colour::Hex(0x000000, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return c;
}

Canvas Arrow()
{
    Canvas c(46, 30);
    cairo_t* cr = c.cr();
    // Points right; its tip at (44, 15).
    cairo_move_to(cr, 44, 15);
    cairo_line_to(cr, 26, 2);
    cairo_line_to(cr, 26, 9);
    cairo_line_to(cr, 3, 9);
    cairo_curve_to(cr, 1, 9, 1, 21, 3, 21);
    cairo_line_to(cr, 26, 21);
    cairo_line_to(cr, 26, 28);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x2a1406));
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 28);
    AddStop(p, 0, kLanternHot);
    AddStop(p, 0.5, kLantern);
    AddStop(p, 1, Colour::Hex(0xe07a20));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
}

Canvas Quill(double glint)
{
    Canvas c(34, 34);
    cairo_t* cr = c.cr();
    // A quill pen, nib at (1, 1), the feather toward the lower right.
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 9, 5);
    cairo_line_to(cr, 5, 9);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x1a1008));
    cairo_set_line_width(cr, 1);
    cairo_stroke_preserve(cr);
    BrassFill(cr, 1, 1, 9, 9);
    cairo_move_to(cr, 7, 7);
    cairo_curve_to(cr, 14, 6, 26, 12, 32, 32);
    cairo_curve_to(cr, 22, 28, 10, 18, 7, 7);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x2a1a30));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(7, 7, 30, 30);
    AddStop(p, 0, Colour::Hex(0xfff8ec));
    AddStop(p, 1, Colour::Hex(0xc8b4e8));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 7, 7);
    cairo_curve_to(cr, 16, 14, 24, 22, 31, 31);
    SetColour(cr, Colour::Hex(0x6a5a80));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (glint > 0)
        Twinkle(cr, 2, 2, 4 + 3 * glint, Colour::Hex(0xfff4c0, glint));
    return c;
}

// ---- decorations ----------------------------------------------------------------------------

// A lantern hanging from a wall bracket that reaches in from the left (or the right).
Canvas BracketLantern(bool fromLeft, double flicker)
{
    Canvas c(64, 100);
    cairo_t* cr = c.cr();
    SoftDot(cr, 32, 64, 30, kLantern.WithAlpha(0.28 + 0.08 * flicker));
    cairo_save(cr);
    if (!fromLeft) {
        cairo_translate(cr, 64, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 0, 20);
    cairo_curve_to(cr, 16, 6, 28, 8, 32, 18);
    BrassRail(cr, 3);
    cairo_move_to(cr, 6, 22);
    cairo_curve_to(cr, 10, 30, 18, 28, 22, 16);
    BrassRail(cr, 1.6);
    cairo_restore(cr);
    Canvas lantern = Lantern(40, 62, 0.9 + 0.1 * flicker, flicker, false);
    c.Paint(lantern, 12, 20);
    return c;
}

Canvas OrnamentArch()
{
    Canvas c(400, 110);
    cairo_t* cr = c.cr();
    const double cx = 200;
    // A brass arch with curling ends.
    cairo_move_to(cr, 28, 96);
    cairo_curve_to(cr, 60, 30, 140, 12, cx, 12);
    cairo_curve_to(cr, 260, 12, 340, 30, 372, 96);
    BrassRail(cr, 4);
    cairo_move_to(cr, 60, 98);
    cairo_curve_to(cr, 90, 46, 150, 30, cx, 30);
    cairo_curve_to(cr, 250, 30, 310, 46, 340, 98);
    BrassRail(cr, 2);
    for (int side : {-1, 1}) {
        const double ex = cx + side * 172;
        cairo_move_to(cr, ex, 96);
        cairo_curve_to(cr, ex + side * 6, 108, ex + side * 20, 104, ex + side * 18, 92);
        cairo_curve_to(cr, ex + side * 16, 84, ex + side * 8, 86, ex + side * 9, 92);
        BrassRail(cr, 2);
        // Leaves along the arch.
        for (int k = 0; k < 4; ++k) {
            const double t = 0.2 + 0.17 * k;
            const double lx = cx + side * (172 * (1 - t) * 0.9 + 20), ly = 96 - 80 * std::sin(t * M_PI / 2) + 6;
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, side * (0.6 + t));
            cairo_scale(cr, 1, 0.45);
            CirclePath(cr, 0, -8, 7);
            cairo_restore(cr);
            SetColour(cr, kBrass.Mix(kMoss, 0.3));
            cairo_fill(cr);
        }
    }
    // The crescent at the apex and stars round it.
    SoftDot(cr, cx, 28, 40, Colour::Hex(0xfff0c0, 0.25));
    Crescent(cr, cx, 30, 18, Colour::Hex(0xfff0c8));
    for (int k = -2; k <= 2; ++k)
        if (k != 0)
            Twinkle(cr, cx + k * 48, 44 - 12 / std::abs(k), 6, Colour::Hex(0xfff6dc, 0.9));
    return c;
}

Canvas StarGem(double phase)
{
    Canvas c(48, 48);
    cairo_t* cr = c.cr();
    SoftDot(cr, 24, 24, 22, kLantern.WithAlpha(0.30 + 0.2 * phase));
    Twinkle(cr, 24, 24, 18 + 5 * phase, Colour::Hex(0xffffff, 0.9));
    StarPath(cr, 24, 24, 4, 9, 3.5);
    SetColour(cr, Colour::Hex(0xfff8e0));
    cairo_fill(cr);
    return c;
}

Canvas FloatingLantern(double flicker)
{
    Canvas c(48, 72);
    SoftDot(c.cr(), 24, 42, 24, kLantern.WithAlpha(0.30 + 0.1 * flicker));
    c.Paint(Lantern(40, 60, 1.0, flicker, false), 4, 8);
    return c;
}

Canvas OwlFrame(double eyes)
{
    Canvas c(100, 116);
    cairo_t* cr = c.cr();
    // The branch the owl sits on.
    cairo_move_to(cr, 2, 104);
    cairo_curve_to(cr, 30, 98, 70, 102, 98, 96);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Colour::Hex(0x3a2414));
    cairo_stroke(cr);
    Owl(cr, 50, 50, 96, eyes);
    return c;
}

Canvas LockIcon(double size)
{
    const int s = static_cast<int>(size);
    Canvas c(s, s + s / 6);
    Padlock(c.cr(), s / 2.0, s / 2.0 + s / 8.0, size * 0.95, 1.0);
    return c;
}

Canvas StarMedallion()
{
    Canvas c(104, 96);
    cairo_t* cr = c.cr();
    const double cx = 52, cy = 48;
    StarPath(cr, cx, cy, 8, 47, 30, M_PI / 8);
    cairo_pattern_t* p = BrassPattern(0, 0, 104, 96);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Colour::Hex(0x2a1a06));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    CirclePath(cr, cx, cy, 33);
    cairo_pattern_t* d = cairo_pattern_create_radial(cx - 8, cy - 10, 4, cx, cy, 33);
    AddStop(d, 0, Colour::Hex(0x34306e));
    AddStop(d, 1, Colour::Hex(0x0c0a26));
    cairo_set_source(cr, d);
    cairo_fill(cr);
    cairo_pattern_destroy(d);
    CirclePath(cr, cx, cy, 33);
    BrassRail(cr, 2.5);
    StarField(cr, cx - 26, cy - 26, 52, 52, 12, 18, 0.5);
    return c;
}

// The bar of an upgrade button: four sockets, `level` of them lit, and a plus at the right.
constexpr int kUpgradeW = 130, kUpgradeH = 34;

Canvas UpgradeBar(int level)
{
    Canvas c(kUpgradeW, kUpgradeH);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 2, 2, kUpgradeW - 4, kUpgradeH - 4, 10);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, kUpgradeH - 2);
    AddStop(p, 0, Colour::Hex(0x3a2e72));
    AddStop(p, 1, Colour::Hex(0x16123a));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 4; ++i) {
        const double x = 27 + 19 * i + 6, y = 12 + 6;
        CirclePath(cr, x, y, 6.5);
        SetColour(cr, Colour::Hex(0x05051a));
        cairo_fill_preserve(cr);
        SetColour(cr, kBrassDark);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        if (i < level) {
            CirclePath(cr, x, y, 5);
            cairo_pattern_t* g = cairo_pattern_create_radial(x - 1.5, y - 1.5, 0.5, x, y, 5);
            AddStop(g, 0, kLanternHot);
            AddStop(g, 1, Colour::Hex(0xe08020));
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    }
    // The plus of buying, dim once everything is bought.
    const double px = 112, py = 17;
    cairo_move_to(cr, px - 6, py);
    cairo_line_to(cr, px + 6, py);
    cairo_move_to(cr, px, py - 6);
    cairo_line_to(cr, px, py + 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Colour::Hex(0x0a0612));
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    SetColour(cr, level < 4 ? kLanternHot : Colour::Hex(0x6a6a80));
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    return c;
}

Canvas UpgradeBezel()
{
    Canvas c(kUpgradeW, kUpgradeH);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 2, 2, kUpgradeW - 4, kUpgradeH - 4, 10);
    BrassRail(cr, 2.5);
    RoundedRect(cr, 0.75, 0.75, kUpgradeW - 1.5, kUpgradeH - 1.5, 11.5);
    SetColour(cr, Colour::Hex(0x0a0612, 0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 5);
    cairo_line_to(cr, kUpgradeW - 14, 5);
    SetColour(cr, Colour::Hex(0xffffff, 0.18));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return c;
}

Canvas UpgradeDot()
{
    // A socket still to fill, glowing (the game blinks it).
    Canvas c(12, 12);
    cairo_t* cr = c.cr();
    SoftDot(cr, 6, 6, 6, kLantern.WithAlpha(0.8), 0.3);
    CirclePath(cr, 6, 6, 4.6);
    SetColour(cr, kLanternHot);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    return c;
}

Canvas RingButton(int mode)
{
    static const uint32_t kColours[4] = {0xb8862a, 0x3a8a3a, 0x2a5aa8, 0x7a3a9a};
    Canvas c(54, 54);
    cairo_t* cr = c.cr();
    const Colour base = Colour::Hex(kColours[mode]);
    CirclePath(cr, 27, 27, 25);
    cairo_pattern_t* p = cairo_pattern_create_radial(20, 18, 2, 27, 27, 25);
    AddStop(p, 0, base.Lighter(0.45));
    AddStop(p, 0.6, base);
    AddStop(p, 1, base.Darker(0.6));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    CirclePath(cr, 27, 27, 24.5);
    BrassRail(cr, 3);
    icons::Mode(cr, mode, 27, 27, 30);
    return c;
}

Canvas SelectionBar()
{
    Canvas c(8, 25);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 1, 8, 23);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, 24);
    AddStop(p, 0, kLanternHot.WithAlpha(0.55));
    AddStop(p, 0.5, kLantern.WithAlpha(0.30));
    AddStop(p, 1, kEmber.WithAlpha(0.45));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, 0, 1, 8, 1);
    cairo_rectangle(cr, 0, 23, 8, 1);
    SetColour(cr, kLanternHot.WithAlpha(0.8));
    cairo_fill(cr);
    return c;
}

}  // namespace

SheetResult BuildInterfaceSheet()
{
    SpriteSheet s;
    const int ui = s.Atlas("ui-atlas.png", 2);
    const int big = s.Atlas("ui-decor.png", 2);

    // 0: the button; three looks, each cut into left cap, middle and right cap.
    {
        std::vector<int> frames;
        for (int look = 0; look < 3; ++look) {
            Canvas whole = ButtonDrawing(look);
            frames.push_back(s.Frame(ui, Cut(whole, 0, 0, kButtonCap, kButtonH), 0, 0));
            frames.push_back(s.Frame(ui, Cut(whole, kButtonCap, 0, kButtonMid, kButtonH), 0, 0));
            frames.push_back(s.Frame(ui, Cut(whole, kButtonCap + kButtonMid, 0, kButtonCap, kButtonH), 0, 0));
        }
        s.Animation(0, frames);
    }
    // 1: the scroll bar (18 wide); 2: the slider (20 high).
    {
        std::vector<int> bar, slider;
        for (int state = 0; state < 3; ++state)
            bar.push_back(s.Frame(ui, ArrowKnob(18, -M_PI / 2, state), 0, 0));
        bar.push_back(s.Frame(ui, Track(18, 8, true), 0, 0));
        for (int state = 0; state < 3; ++state)
            bar.push_back(s.Frame(ui, ArrowKnob(18, M_PI / 2, state), 0, 0));
        for (int state = 0; state < 3; ++state)
            bar.push_back(s.Frame(ui, Thumb(18, 28, state), 0, 0));
        s.Animation(1, bar);
        for (int state = 0; state < 3; ++state)
            slider.push_back(s.Frame(ui, ArrowKnob(20, M_PI, state), 0, 0));
        slider.push_back(s.Frame(ui, Track(8, 20, false), 0, 0));
        for (int state = 0; state < 3; ++state)
            slider.push_back(s.Frame(ui, ArrowKnob(20, 0, state), 0, 0));
        for (int state = 0; state < 3; ++state)
            slider.push_back(s.Frame(ui, Thumb(14, 20, state), 0, 0));
        s.Animation(2, slider);
    }
    // 3: the check box, ticked and clear.
    s.Animation(3, {s.Frame(ui, CheckBox(true), 0, 0), s.Frame(ui, CheckBox(false), 0, 0)});
    // 4 and 21: the plain frame and the sunken frame of text boxes and lists.
    FrameAnimation(s, ui, 4, 8, false);
    FrameAnimation(s, ui, 21, 6, true);
    // 5: the name box.
    {
        Canvas whole = NameBoxDrawing();
        s.Animation(5, {s.Frame(ui, Cut(whole, 0, 0, 12, 32), 0, 0), s.Frame(ui, Cut(whole, 12, 0, 8, 32), 0, 0),
                        s.Frame(ui, Cut(whole, 20, 0, 12, 32), 0, 0)});
    }
    // 6: the arrow, pointing along +x with its tip at the origin.
    s.Animation(6, {s.Frame(ui, Arrow(), 44, 15)});
    // 7: the cursor, a quill whose nib is the hot spot.
    s.Animation(7, {s.Frame(ui, Quill(0), 1, 1, 180), s.Frame(ui, Quill(0.5), 1, 1, 6),
                    s.Frame(ui, Quill(1.0), 1, 1, 8), s.Frame(ui, Quill(0.5), 1, 1, 6)});
    // 8: the panel.
    {
        Canvas whole = PanelDrawing();
        MaterialGrain(whole, 0.20, 21, 32);
        const int C = kPanelCorner, E = kPanelEdge, L = kPanelLen, W = 2 * C + L;
        Canvas fill(32, 32);
        SetColour(fill.cr(), kPanelFill);
        cairo_paint(fill.cr());
        MaterialGrain(fill, 0.20, 21, 32);
        std::vector<int> frames = {
            s.Frame(ui, Cut(whole, C, 0, L, E), 0, 0),      // top edge
            s.Frame(ui, Cut(whole, C, W - E, L, E), 0, E),  // bottom edge
            s.Frame(ui, Cut(whole, 0, C, E, L), 0, 0),      // left edge
            s.Frame(ui, Cut(whole, W - E, C, E, L), E, 0),  // right edge
            s.Frame(ui, Cut(whole, 0, 0, C, C), 0, 0),      // corners
            s.Frame(ui, Cut(whole, W - C, 0, C, C), C, 0),
            s.Frame(ui, Cut(whole, 0, W - C, C, C), 0, C),
            s.Frame(ui, Cut(whole, W - C, W - C, C, C), C, C),
            s.Frame(ui, std::move(fill), 0, 0),  // fill
            s.Centred(ui, PanelCrest()),         // crest behind the title
        };
        s.Animation(8, frames);
    }
    // 9: the list's selection bar.
    s.Animation(9, {s.Frame(ui, SelectionBar(), 0, 0)});
    // 10: the owl of the messages, blinking now and then.
    s.Animation(10, {s.Centred(big, OwlFrame(1.0), 260), s.Centred(big, OwlFrame(0.5), 6),
                     s.Centred(big, OwlFrame(0.0), 10), s.Centred(big, OwlFrame(0.5), 6),
                     s.Centred(big, OwlFrame(1.0), 120), s.Centred(big, OwlFrame(0.0), 8)});
    // 11, 12: lanterns on brackets, peeking from behind a title or a panel's corner. The
    // upgrade screen hangs them 80 px below the screen's top edge, so no more art lies above
    // the origin.
    {
        std::vector<int> left, right;
        const double flicker[6] = {0.0, 0.5, 1.0, 0.6, 0.2, 0.8};
        for (double f : flicker) {
            left.push_back(s.Frame(big, BracketLantern(true, f), 32, 80, 9));
            right.push_back(s.Frame(big, BracketLantern(false, f), 32, 80, 9));
        }
        s.Animation(11, left);
        s.Animation(12, right);
    }
    // 13: the ornament's arch; 14 and 16: floating lanterns; 15: the star above the arch.
    s.Animation(13, {s.Frame(big, OrnamentArch(), 200, 60)});
    {
        std::vector<int> left, star, right;
        const double flicker[6] = {0.2, 0.7, 1.0, 0.4, 0.0, 0.6};
        for (int i = 0; i < 6; ++i) {
            left.push_back(s.Centred(big, FloatingLantern(flicker[i]), 10));
            right.push_back(s.Centred(big, FloatingLantern(flicker[(i + 3) % 6]), 11));
            star.push_back(s.Frame(big, StarGem(0.5 + 0.5 * std::sin(i * M_PI / 3)), 24, 24 + 46, 12));
        }
        s.Animation(14, left);
        s.Animation(15, star);
        s.Animation(16, right);
    }
    // 17: the lock, large and small.
    s.Animation(17, {s.Centred(ui, LockIcon(40)), s.Centred(ui, LockIcon(20))});
    // 18: the star medallion of the points box and the star bonus.
    s.Animation(18, {s.Centred(big, StarMedallion())});
    // 19: the upgrade button: bezel, levels 0 to 4, the dot of a level still to buy.
    {
        std::vector<int> frames = {s.Frame(ui, UpgradeBezel(), 0, 0)};
        for (int level = 0; level <= 4; ++level)
            frames.push_back(s.Frame(ui, UpgradeBar(level), 0, 0));
        frames.push_back(s.Frame(ui, UpgradeDot(), 0, 0));
        s.Animation(19, frames);
    }
    // 20: the ring buttons of the modes: push, refill, drop, puzzle.
    s.Animation(20, {s.Centred(ui, RingButton(0)), s.Centred(ui, RingButton(1)), s.Centred(ui, RingButton(2)),
                     s.Centred(ui, RingButton(3))});
    // 22: the icons of the general upgrades: combo, rows, time, charge.
    {
        std::vector<int> frames;
        for (int u = 0; u < 4; ++u) {
            Canvas icon(60, 60);
            icons::UpgradeMedallion(icon.cr(), u, 30, 30, 58);
            frames.push_back(s.Centred(ui, std::move(icon)));
        }
        s.Animation(22, frames);
    }
    s.FillAnimations(23, ui);
    return Finish(s);
}

}  // namespace content
