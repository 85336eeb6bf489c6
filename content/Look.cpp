/*
 * Draws the game's artwork as vector shapes with cairo: brass trim, a lantern, a dusk landscape,
 * an owl, a padlock and the board tiles. Most functions paint straight into the caller's context,
 * while Lantern returns its own canvas and TileMarkPath only adds an outline for its caller to
 * paint. Pictures are built back to front, so the order of the drawing calls decides what covers
 * what, and a new layer has to go in at the right depth. Light comes mainly from the upper left,
 * which is why highlights shift up and left and shadows down and right. Scattered detail comes
 * from a generator seeded on entry, so adding, removing or reordering a random draw changes
 * whatever is drawn after it.
 */
#include "content/Look.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace content::look {

namespace {

// One tile kind in four shades: light for the hot spot and glow, body for the middle, dark for
// edges and outlines, mark for the symbol's fill. TileArt mixes its other tile shades from these.
struct TileTones
{
    Colour light, body, dark, mark;
};

// Kinds 0 to 4 are the coloured gems. Kind 5, the stone, has no case of its own and takes the
// greys of the default branch, as would a number outside the range.
TileTones Tones(int kind)
{
    switch (kind) {
    case 0:
        return {Colour::Hex(0xff9e6e), Colour::Hex(0xe2401c), Colour::Hex(0x6e1206), Colour::Hex(0xffe2cc)};
    case 1:
        return {Colour::Hex(0xc4f59a), Colour::Hex(0x5cb246), Colour::Hex(0x1c4f1b), Colour::Hex(0xeeffdc)};
    case 2:
        return {Colour::Hex(0xfff8a8), Colour::Hex(0xf0cc22), Colour::Hex(0x7a5a05), Colour::Hex(0xfffbe0)};
    case 3:
        return {Colour::Hex(0xb4e0ff), Colour::Hex(0x3c8ce2), Colour::Hex(0x0f3170), Colour::Hex(0xe4f4ff)};
    case 4:
        return {Colour::Hex(0xffd0f6), Colour::Hex(0xd46ac6), Colour::Hex(0x5e1656), Colour::Hex(0xfff0fb)};
    default:
        return {Colour::Hex(0xd4d4d8), Colour::Hex(0x8c8c94), Colour::Hex(0x34343c), Colour::Hex(0xbdbdc4)};
    }
}

}  // namespace

// A single flat colour per kind, kept apart from Tones, so a change of palette has to be made in
// both. Out-of-range kinds are clamped: -1 gives the colour of kind 0, and 9 gives the grey of
// kind 5.
Colour TileColour(int kind)
{
    static const uint32_t kColours[6] = {0xFF3C03, 0x88D167, 0xFEFF44, 0x67B3FC, 0xF3A1E9, 0xC8C8C9};
    return Colour::Hex(kColours[std::clamp(kind, 0, 5)]);
}

// ---- brass --------------------------------------------------------------------------------

cairo_pattern_t* BrassPattern(double x0, double y0, double x1, double y1)
{
    // The caller owns the returned pattern and must destroy it. The two points set the direction
    // and length of the sheen, not an area: beyond them cairo repeats the end colours. The last
    // stop is lighter again than the one at 0.8, like light reflected onto the far edge.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStop(p, 0.0, kBrassLight);
    AddStop(p, 0.28, Colour::Hex(0xd9b15e));
    AddStop(p, 0.55, kBrass);
    AddStop(p, 0.8, Colour::Hex(0x8a6428));
    AddStop(p, 1.0, Colour::Hex(0xb48a40));
    return p;
}

// Turns the context's current path into a bevelled rail by stroking it five times, from a dark
// border up to thin highlights. The caller builds the path first and finds it used up afterwards,
// since cairo_save does not keep paths.
void BrassRail(cairo_t* cr, double width)
{
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each stroke clears the current path, so a copy is kept and appended again before each one.
    // The copy holds user-space coordinates, so appending it after a translate moves the whole
    // line.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    // The extra 1.5 leaves a dark border of 0.75 on each side of the brass stroke that follows.
    cairo_set_line_width(cr, width + 1.5);
    SetColour(cr, kBrassDark.WithAlpha(0.95));
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, width);
    SetColour(cr, kBrass);
    cairo_stroke(cr);
    // The inner save lets the two highlight shifts add up, to 0.18 and then 0.24 of the width, and
    // drops them before the shaded side moves the other way. For a width of 5, the highlight is
    // 1.75 wide and shifted by 0.9, and the crest line is 0.6 wide and shifted by 1.2.
    cairo_save(cr);
    cairo_translate(cr, -width * 0.18, -width * 0.18);
    cairo_append_path(cr, path);
    // The lower limits here and on the next two strokes keep the bevel visible on very thin rails.
    cairo_set_line_width(cr, std::max(0.8, width * 0.35));
    SetColour(cr, kBrassLight.WithAlpha(0.85));
    cairo_stroke(cr);
    // The specular line on the bevel's crest.
    cairo_translate(cr, -width * 0.06, -width * 0.06);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, std::max(0.5, width * 0.12));
    SetColour(cr, Colour::Hex(0xfffbe8, 0.75));
    cairo_stroke(cr);
    cairo_restore(cr);
    // The bevel's shaded side.
    cairo_translate(cr, width * 0.22, width * 0.22);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, std::max(0.6, width * 0.22));
    SetColour(cr, kBrassDark.WithAlpha(0.55));
    cairo_stroke(cr);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

// Fills and uses up the current path. The points are the gradient's axis, so equal x values give a
// purely vertical sheen. Destroying the pattern here is fine, because the context holds its own
// reference while it is the source; the context keeps that source afterwards.
void BrassFill(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_pattern_t* p = BrassPattern(x0, y0, x1, y1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The shadow disc is slightly larger than the rivet and sits down and right, so a dark sliver
// shows on that side. The gradient's inner circle is moved up and left to make the head look
// domed.
void Rivet(cairo_t* cr, double x, double y, double r)
{
    CirclePath(cr, x + r * 0.25, y + r * 0.35, r * 1.1);
    SetColour(cr, Colour::Hex(0x0a0604, 0.45));
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r);
    AddStop(p, 0, kBrassLight);
    AddStop(p, 0.6, kBrass);
    AddStop(p, 1, kBrassDark);
    cairo_set_source(cr, p);
    CirclePath(cr, x, y, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    SoftDot(cr, x - r * 0.35, y - r * 0.4, r * 0.45, Colour::Hex(0xfffdf0, 0.9));
}

// Shades the inside edge of a shape as if its rim stood above it. The callback must append the
// outline, moved by the given offset, to this context without painting it. A positive dy darkens
// the top edge and a negative one the bottom edge, which is how TileArt uses it.
void InsetShadow(cairo_t* cr, const std::function<void(double dx, double dy)>& path, double dx, double dy,
                 const Colour& c)
{
    cairo_save(cr);
    cairo_new_path(cr);
    path(0, 0);
    double x0, y0, x1, y1;
    // The extents have to be read before cairo_clip, which clears the path.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_clip(cr);
    // With the even-odd rule, the shifted outline becomes a hole in the rectangle below. Inside
    // the clip, that leaves just the strip between the shape's edge and its shifted copy.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const double steps[2] = {0.45, 1.0}, alphas[2] = {1.0, 0.55};
    // Two passes give a soft edge. With dy = 4, the first reaches 1.8 units at full alpha and the
    // second 4 units at 0.55, so the strip nearest the rim receives both.
    for (int i = 0; i < 2; ++i) {
        // Reaching 8 units past the shape keeps the rectangle's own edges outside the clip, where
        // they cannot show.
        cairo_rectangle(cr, x0 - 8, y0 - 8, x1 - x0 + 16, y1 - y0 + 16);
        path(dx * steps[i], dy * steps[i]);
        SetColour(cr, c.WithAlpha(c.a * alphas[i]));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void RecessedSlot(cairo_t* cr, double x, double y, double w, double h, double r, const Colour& top,
                  const Colour& bottom, double rail)
{
    // The offsets match InsetShadow's callback, so one lambda serves the fill, the shadow, the
    // clip and the rail. It is called again before each, because filling, clipping and stroking
    // use the path up.
    auto shape = [&](double dx, double dy) { RoundedRect(cr, x + dx, y + dy, w, h, r); };
    shape(0, 0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The shadow's depth follows the slot's height up to a limit: a height of 20 gives 3.2, and
    // from 25 upwards it stays at 4.
    InsetShadow(cr, shape, 1.5, std::min(4.0, h * 0.16), Colour::Hex(0x000004, 0.75));
    // The lower lip catches the light.
    cairo_save(cr);
    shape(0, 0);
    cairo_clip(cr);
    cairo_move_to(cr, x + r, y + h - 1.0);
    cairo_line_to(cr, x + w - r, y + h - 1.0);
    SetColour(cr, Colour::Hex(0xa0a0ff, 0.22));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    shape(0, 0);
    // The rail goes on last. It is centred on the outline, so half its width lies outside the
    // given rectangle and the other half covers the shadow's hard edge.
    BrassRail(cr, rail);
}

// ---- motifs -------------------------------------------------------------------------------

Canvas Lantern(int w, int h, double lit, double flicker, bool withChain)
{
    // The lamp is laid out from both ends: chain, ring and roof are measured from the top, the
    // base from the bottom, and the glass takes what is left. The height therefore has to exceed
    // about half the width, or the glass has no height.
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    const double u = w / 40.0;  // the drawing is laid out on a 40-unit width
    const double chain = withChain ? h * 0.22 : h * 0.04;
    // Chain links.
    if (withChain) {
        cairo_set_line_width(cr, 1.2 * u);
        // Links are 4 units apart and stop short of the ring. On a 40 by 100 canvas, u is 1 and
        // the chain is 22 long, so y takes 1, 5, 9, 13 and 17, which makes five links.
        for (double y = 1; y < chain - 2 * u; y += 4 * u) {
            cairo_save(cr);
            cairo_translate(cr, cx, y + 2 * u);
            cairo_scale(cr, 1.0, 1.6);
            cairo_arc(cr, 0, 0, 1.2 * u, 0, 2 * M_PI);
            // Restoring before the stroke keeps the stretched link but drops the stretched pen, so
            // the line is equally thick all round.
            cairo_restore(cr);
            SetColour(cr, Colour::Hex(0x6b5330));
            cairo_stroke(cr);
        }
    }
    const double top = chain;
    // On that 40 by 100 canvas with a chain, the glass runs from 29 to 92. The 8 units below it
    // hold the base and its point.
    const double bodyTop = top + 7 * u, bodyBottom = h - 8 * u;
    const double halfW = 11 * u;
    // Glow inside the glass.
    const Colour flame = kLantern.Mix(kLanternHot, 0.3 + 0.2 * flicker);
    // Glass.
    RoundedRect(cr, cx - halfW, bodyTop, 2 * halfW, bodyBottom - bodyTop, 3 * u);
    // The inner circle sits 2 units lower than the outer one, which puts the brightest spot near
    // the flame.
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx, (bodyTop + bodyBottom) / 2 + 2 * u, 1 * u, cx,
                                                         (bodyTop + bodyBottom) / 2, halfW * 1.4);
    // Even at lit = 0 the glass stays faintly tinted, with an alpha of 0.35 in the middle; at lit
    // = 1 the middle is opaque.
    AddStop(glass, 0, flame.Mix(Colour::Hex(0xffffff), 0.5 * lit).WithAlpha(0.35 + 0.65 * lit));
    AddStop(glass, 0.5, kLantern.WithAlpha(0.25 + 0.6 * lit));
    AddStop(glass, 1, Colour::Hex(0x8a4a18).WithAlpha(0.5 + 0.3 * lit));
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    // Flame.
    if (lit > 0.05) {
        const double fy = (bodyTop + bodyBottom) / 2 + 3 * u;
        // The flame grows with both inputs: 7.5 units tall at lit = 1 and flicker = 1, but 4.8 at
        // lit = 0.5 and flicker = 0.
        const double fh = (6 + 1.5 * flicker) * u * (0.6 + 0.4 * lit);
        cairo_move_to(cr, cx, fy - fh);
        cairo_curve_to(cr, cx + 3.2 * u, fy - fh * 0.3, cx + 2.6 * u, fy + 2 * u, cx, fy + 2.2 * u);
        // The curve ends slightly right of where the outline began, by an amount that follows
        // flicker, so the tip sways. The fill closes the small gap.
        cairo_curve_to(cr, cx - 2.6 * u, fy + 2 * u, cx - 3.2 * u, fy - fh * 0.3, cx + 0.4 * flicker * u, fy - fh);
        cairo_pattern_t* f = cairo_pattern_create_linear(0, fy - fh, 0, fy + 2 * u);
        AddStop(f, 0, kLanternHot.WithAlpha(0.9 * lit));
        AddStop(f, 0.6, Colour::Hex(0xffb040).WithAlpha(lit));
        AddStop(f, 1, Colour::Hex(0xff7a20).WithAlpha(0.8 * lit));
        cairo_set_source(cr, f);
        cairo_fill(cr);
        cairo_pattern_destroy(f);
    }
    // Frame bars over the glass.
    cairo_set_line_width(cr, 1.6 * u);
    // The outer bars are inset by half their line width, which puts their outer edges flush with
    // the glass.
    for (double dx : {-halfW + 0.8 * u, -halfW / 3, halfW / 3, halfW - 0.8 * u}) {
        cairo_move_to(cr, cx + dx, bodyTop);
        cairo_line_to(cr, cx + dx, bodyBottom);
    }
    SetColour(cr, Colour::Hex(0x3b2a16).WithAlpha(0.85));
    cairo_stroke(cr);
    // Cap: a ring, a roof and a rim.
    cairo_set_line_width(cr, 1.6 * u);
    // The ring reaches down to 3.6 units and the roof starts at 3, so the two overlap and no gap
    // opens between them.
    cairo_arc(cr, cx, top + 1.8 * u, 1.8 * u, 0, 2 * M_PI);
    SetColour(cr, kBrass);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 3 * u, top + 3 * u);
    cairo_line_to(cr, cx + 3 * u, top + 3 * u);
    cairo_line_to(cr, cx + halfW + 2.5 * u, bodyTop + 0.5 * u);
    cairo_line_to(cr, cx - halfW - 2.5 * u, bodyTop + 0.5 * u);
    cairo_close_path(cr);
    BrassFill(cr, cx - halfW, top, cx + halfW, bodyTop);
    RoundedRect(cr, cx - halfW - 2.5 * u, bodyTop - 0.5 * u, 2 * halfW + 5 * u, 2.2 * u, 1 * u);
    BrassFill(cr, 0, bodyTop - u, 0, bodyTop + 2 * u);
    // Base.
    cairo_move_to(cr, cx - halfW - 2 * u, bodyBottom - 0.5 * u);
    cairo_line_to(cr, cx + halfW + 2 * u, bodyBottom - 0.5 * u);
    cairo_line_to(cr, cx + halfW - 1 * u, bodyBottom + 4 * u);
    cairo_line_to(cr, cx - halfW + 1 * u, bodyBottom + 4 * u);
    cairo_close_path(cr);
    BrassFill(cr, 0, bodyBottom, 0, bodyBottom + 4 * u);
    cairo_move_to(cr, cx - 2 * u, bodyBottom + 4 * u);
    cairo_line_to(cr, cx + 2 * u, bodyBottom + 4 * u);
    cairo_line_to(cr, cx, h - 1);
    cairo_close_path(cr);
    SetColour(cr, kBrass);
    cairo_fill(cr);
    return c;
}

// A disc with a second disc cut out of it, opening to the upper right. With r = 10, the cut has
// radius 8.6 and lies 4.2 right and 2.8 up, which leaves a crescent about 6.4 thick at its widest.
void Crescent(cairo_t* cr, double cx, double cy, double r, const Colour& c)
{
    cairo_save(cr);
    // Erasing has to happen on a separate layer. Done directly, DEST_OUT would also cut a hole in
    // whatever is already painted behind the moon.
    cairo_push_group(cr);
    SetColour(cr, c);
    CirclePath(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    CirclePath(cr, cx + r * 0.42, cy - r * 0.28, r * 0.86);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    // Popping the group also restores the state from before the push, so the paint below uses the
    // caller's operator and not DEST_OUT.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Eight tapering rays around a soft centre: four of full length on the axes, then four at 45
// degrees and 0.55 of the length. Each ray is a thin triangle whose gradient fades to nothing at
// the tip.
void Twinkle(cairo_t* cr, double cx, double cy, double r, const Colour& c)
{
    cairo_save(cr);
    for (int i = 0; i < 2; ++i) {
        const double len = i == 0 ? r : r * 0.55;
        const double a = i == 0 ? 0 : M_PI / 4;
        for (int k = 0; k < 4; ++k) {
            const double ang = a + k * M_PI / 2;
            cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy, cx + len * std::cos(ang),
                                                             cy + len * std::sin(ang));
            AddStop(p, 0, c);
            AddStop(p, 1, c.WithAlpha(0));
            cairo_set_source(cr, p);
            // Half the width of a ray's base. The lower limit takes over below r of about 6.7, so
            // small twinkles keep visible rays.
            const double w = std::max(0.6, r * 0.09);
            cairo_move_to(cr, cx + w * std::cos(ang + M_PI / 2), cy + w * std::sin(ang + M_PI / 2));
            cairo_line_to(cr, cx + len * std::cos(ang), cy + len * std::sin(ang));
            cairo_line_to(cr, cx + w * std::cos(ang - M_PI / 2), cy + w * std::sin(ang - M_PI / 2));
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
    SoftDot(cr, cx, cy, r * 0.45, c);
    cairo_restore(cr);
}

void StarField(cairo_t* cr, double x, double y, double w, double h, int count, uint64_t seed, double brightness)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double sx = x + rng.Unit() * w;
        // The height is squared when placed, which crowds stars toward the top: t = 0.5 lands a
        // quarter of the way down. The same t dims the low ones, to 0.4 of their brightness at the
        // bottom.
        const double t = rng.Unit();
        const double sy = y + t * t * h;
        const double size = rng.Unit();
        const double alpha = brightness * (0.35 + 0.65 * rng.Unit()) * (1.0 - 0.6 * t);
        const Colour c = Colour::Hex(rng.Unit() < 0.3 ? 0xffe9c4 : 0xdfe6ff, alpha);
        // Roughly three stars in a hundred become twinkles. These draw one random number more than
        // a plain dot, so changing the threshold alters the stars that follow as well.
        if (size > 0.97)
            Twinkle(cr, sx, sy, 3 + 4 * rng.Unit(), c);
        else {
            SetColour(cr, c);
            CirclePath(cr, sx, sy, 0.45 + 0.9 * size * size);
            cairo_fill(cr);
        }
    }
}

void DuskSky(cairo_t* cr, double w, double h, double horizonY, double warmth)
{
    // The gradient ends at the horizon while the rectangle covers the full height, so everything
    // below horizonY takes the last stop's colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizonY);
    AddStop(p, 0.0, kNightDeep);
    AddStop(p, 0.35, kNight);
    AddStop(p, 0.62, kIndigo.Mix(kViolet, 0.4));
    AddStop(p, 0.82, kViolet.Mix(kDusk, 0.5 * warmth));
    AddStop(p, 0.94, kDusk.Mix(kEmber, 0.5 * warmth));
    // The final mix pulls the horizon toward violet as warmth falls: fully at 0, not at all at 1.
    AddStop(p, 1.0, kEmber.Mix(kHorizon, 0.4 * warmth).Mix(kViolet, 1 - warmth));
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void HillBand(cairo_t* cr, double w, double h, double baseY, double amplitude, const Colour& top, const Colour& bottom,
              uint64_t seed, double roughness, const Colour& rim)
{
    // The noise takes a 32-bit seed, so seeds that differ only in their upper half give the same
    // hill.
    const uint32_t s = static_cast<uint32_t>(seed);
    // Adds the crest to the current path, left to right in steps of 2. On an empty path cairo
    // treats the first line_to as a move_to, so the same lambda serves both the closed hill and
    // the open rim.
    auto ridge = [&] {
        for (double x = -2; x <= w + 2; x += 2) {
            // Subtracting 0.5 centres the noise on baseY: a value of 0.75 moves the crest down by
            // half the amplitude, since y grows downward. Roughness shortens the waves, with 2
            // halving the 260-unit scale, and strengthens the finer noise below.
            const double n = Fbm(x / (260.0 / roughness), 0.5, s, 4) - 0.5;
            const double m = ValueNoise(x / 90.0, 3.5, s + 5) - 0.5;
            cairo_line_to(cr, x, baseY + amplitude * 2 * n + amplitude * 0.25 * m * roughness);
        }
    };
    // Starting and ending 2 units outside the area keeps the hill's sides and bottom edge out of
    // view.
    cairo_move_to(cr, -2, h + 2);
    ridge();
    cairo_line_to(cr, w + 2, h + 2);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseY - amplitude, 0, h);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (rim.a <= 0)
        return;
    // The rim: a bright line on the crest over a glow that fades down the slope.
    cairo_save(cr);
    cairo_new_path(cr);
    ridge();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 5);
    SetColour(cr, rim.WithAlpha(rim.a * 0.25));
    cairo_translate(cr, 0, 2.5);
    // The path is preserved so that the thin bright line can follow the same crest without
    // sampling the noise again.
    cairo_stroke_preserve(cr);
    cairo_translate(cr, 0, -2.0);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, rim);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void LightPool(cairo_t* cr, double cx, double cy, double rx, double ry, const Colour& c)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squashes a round dot into an ellipse: rx = 100 and ry = 25 scale y by 0.25. Both radii must
    // be non-zero, because cairo rejects a matrix that cannot be inverted and puts the context
    // into an error state.
    cairo_scale(cr, 1, ry / rx);
    SoftDot(cr, 0, 0, rx, c, 0.6);
    cairo_restore(cr);
}

void Heather(cairo_t* cr, double x0, double x1, double y0, double y1, int count, uint64_t seed, double light)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
        // Depth runs from 0 at y0 to 1 at y1, and lower plants count as nearer: their base size
        // grows from 3 to 10 and they take more light. The lower limit avoids a division by zero
        // when both heights are equal.
        const double depth = (y - y0) / std::max(1.0, y1 - y0);
        const double size = (3 + 7 * depth) * rng.Range(0.7, 1.3);
        // Grass blades.
        cairo_set_line_width(cr, 0.8 + 0.6 * depth);
        SetColour(cr, kMoss.Mix(kNightDeep, 0.55 - 0.3 * depth * light).WithAlpha(0.9));
        // The four blades start one unit apart and form one path with a single stroke, so their
        // translucent colour does not build up where they cross.
        for (int b = 0; b < 4; ++b) {
            const double a = rng.Range(-0.6, 0.6);
            cairo_move_to(cr, x + b - 1.5, y);
            cairo_curve_to(cr, x + b - 1.5, y - size * 0.6, x + a * size, y - size, x + a * size * 1.3, y - size * 1.2);
        }
        cairo_stroke(cr);
        // Blossoms.
        const Colour bloom =
            kHeather.Mix(Colour::Hex(0xd89ad0), rng.Unit() * 0.5 * light).Mix(kNightDeep, 0.45 - 0.35 * depth * light);
        for (int k = 0; k < 5; ++k) {
            SetColour(cr, bloom.WithAlpha(0.85));
            CirclePath(cr, x + rng.Range(-0.5, 0.5) * size, y - size * rng.Range(0.5, 1.1), 0.6 + size * 0.09);
            cairo_fill(cr);
        }
    }
}

void StandingStone(cairo_t* cr, double x, double baseY, double w, double h, double lean, const Colour& lit,
                   uint64_t seed)
{
    Rng rng(seed);
    // The outline's corner points, in drawing order from the left foot over the top to the right
    // foot. The path is closed along the base.
    std::vector<std::pair<double, double>> pts;
    const int n = 14;
    // Fifteen points in all: i = 0 to 5 climb the left side, 6 to 8 form the top and 9 to 14 come
    // down the right. Changing n moves these splits as well as the smoothness.
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // Up the left side, over the top, down the right side.
        double px, py;
        if (t < 0.4) {
            const double k = t / 0.4;
            // The lean grows with height, so the foot stays put while the top moves by lean * h:
            // 10 units for a height of 100 and a lean of 0.1.
            px = x - w / 2 + lean * h * k + rng.Range(-1, 1) * w * 0.04;
            py = baseY - h * k;
        } else if (t < 0.6) {
            const double k = (t - 0.4) / 0.2;
            // A weathered, peaked top rather than a rounded one.
            px = x - w / 2 + lean * h + w * k;
            // The seed also picks where the peak sits along the top: 0.35, 0.5 or 0.65 for a
            // remainder of 0, 1 or 2. The next line rises to that point and falls away again,
            // adding up to 0.14 of the height.
            const double peak = 0.35 + 0.3 * ((seed % 3) / 2.0);
            py = baseY - h - (k < peak ? k / peak : (1 - k) / (1 - peak)) * h * 0.14 + rng.Range(-1, 1) * h * 0.03;
        } else {
            const double k = (t - 0.6) / 0.4;
            px = x + w / 2 + lean * h * (1 - k) + rng.Range(-1, 1) * w * 0.04;
            py = baseY - h * (1 - k);
        }
        pts.emplace_back(px, py);
    }
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].first, pts[i].second);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    AddStop(p, 0, lit);
    AddStop(p, 0.45, lit.Mix(Colour::Hex(0x2a2838), 0.55));
    AddStop(p, 1, Colour::Hex(0x14131e));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Colour::Hex(0x0c0b14, 0.6));
    cairo_stroke(cr);
    // Lichen and cracks.
    for (int i = 0; i < 8; ++i) {
        SetColour(cr, kMoss.Mix(Colour::Hex(0x9aa870), rng.Unit() * 0.4).WithAlpha(0.35));
        // Half the lean is added so that the patches follow the tilted stone at mid-height. There
        // is no clip here; the 0.35 limit on the sideways scatter is what holds them near the
        // middle.
        CirclePath(cr, x + rng.Range(-0.35, 0.35) * w + lean * h * 0.5, baseY - rng.Range(0.1, 0.8) * h,
                   rng.Range(1, 3) * w / 30);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Colour::Hex(0x0a0a12, 0.5));
    for (int i = 0; i < 3; ++i) {
        double cxk = x + rng.Range(-0.3, 0.3) * w + lean * h * 0.5, cyk = baseY - rng.Range(0.3, 0.9) * h;
        cairo_move_to(cr, cxk, cyk);
        for (int k = 0; k < 3; ++k) {
            // Each step goes down and a little sideways, so cracks run toward the ground.
            cxk += rng.Range(-0.1, 0.1) * w;
            cyk += rng.Range(0.04, 0.12) * h;
            cairo_line_to(cr, cxk, cyk);
        }
        cairo_stroke(cr);
    }
}

namespace {

// Draws one curved limb, then calls itself for its children from the far end. The generator is
// passed by reference, so all limbs share one sequence in depth-first order. Colour and line cap
// come from Tree.
void Branch(cairo_t* cr, Rng& rng, double x, double y, double angle, double length, double width, int depth,
            double spread)
{
    // Recursion ends on depth or on limbs shorter than 3 units, so a small tree gets fewer twigs
    // than a large one.
    if (depth == 0 || length < 3)
        return;
    const double bend = rng.Range(-0.25, 0.25);
    const double x1 = x + length * std::cos(angle), y1 = y + length * std::sin(angle);
    const double mx = x + length * 0.5 * std::cos(angle + bend), my = y + length * 0.5 * std::sin(angle + bend);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    cairo_stroke(cr);
    // Starting from depth 6, the first three levels fork in two and later ones in two or three,
    // which bounds a tree at 111 limbs.
    const int children = depth > 3 ? 2 : (rng.Unit() < 0.6 ? 3 : 2);
    for (int i = 0; i < children; ++i) {
        // Children fan out evenly before the random part is added: three take -0.45, 0 and 0.45
        // times the spread, two take -0.225 and 0.225.
        const double a = angle + spread * rng.Range(-0.7, 0.7) + (i - (children - 1) / 2.0) * 0.45 * spread;
        Branch(cr, rng, x1, y1, a, length * rng.Range(0.6, 0.78), std::max(0.6, width * 0.62), depth - 1, spread);
    }
}

}  // namespace

void Tree(cairo_t* cr, double x, double baseY, double height, const Colour& c, uint64_t seed, double spread)
{
    Rng rng(seed);
    cairo_save(cr);
    SetColour(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Trunk with roots.
    const double trunkW = height * 0.07;
    cairo_move_to(cr, x - trunkW * 1.6, baseY);
    cairo_curve_to(cr, x - trunkW * 0.6, baseY - height * 0.05, x - trunkW * 0.5, baseY - height * 0.2,
                   x - trunkW * 0.3, baseY - height * 0.35);
    cairo_line_to(cr, x + trunkW * 0.3, baseY - height * 0.35);
    cairo_curve_to(cr, x + trunkW * 0.5, baseY - height * 0.2, x + trunkW * 0.6, baseY - height * 0.05,
                   x + trunkW * 1.6, baseY);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The first limb starts just below the trunk's top, at 0.33 against 0.35 of the height, so the
    // join is hidden. The angle of -pi/2 points up. The height is a scale and not a limit: with
    // the longest limbs in a straight line, the crown reaches about 1.39 times as high.
    Branch(cr, rng, x, baseY - height * 0.33, -M_PI / 2 + rng.Range(-0.1, 0.1), height * 0.3, trunkW * 0.7, 6, spread);
    cairo_restore(cr);
}

void Owl(cairo_t* cr, double cx, double cy, double size, double eyes)
{
    // Everything below uses a 100-unit drawing centred on (cx, cy), so line widths scale too. It
    // spans from -60 at the ear tufts to 52 at the feet: a size of 50 reaches 30 up and 26 down.
    // Size must not be zero.
    const double s = size / 100.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Body.
    cairo_move_to(cr, 0, -46);
    cairo_curve_to(cr, 30, -46, 38, -20, 36, 8);
    cairo_curve_to(cr, 34, 34, 20, 48, 0, 48);
    cairo_curve_to(cr, -20, 48, -34, 34, -36, 8);
    cairo_curve_to(cr, -38, -20, -30, -46, 0, -46);
    cairo_close_path(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(-10, -10, 4, 0, 0, 55);
    AddStop(body, 0, Colour::Hex(0xb88a5c));
    AddStop(body, 0.6, Colour::Hex(0x7a5436));
    AddStop(body, 1, Colour::Hex(0x3c2618));
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Ear tufts.
    for (int side : {-1, 1}) {
        // Paired parts multiply x by side, -1 or 1, to mirror a shape without flipping the
        // context.
        cairo_move_to(cr, side * 14, -42);
        cairo_curve_to(cr, side * 24, -52, side * 30, -58, side * 34, -60);
        cairo_curve_to(cr, side * 32, -48, side * 32, -40, side * 28, -32);
        cairo_close_path(cr);
        SetColour(cr, Colour::Hex(0x5a3c26));
        cairo_fill(cr);
    }
    // Breast feathers.
    cairo_move_to(cr, -22, 4);
    cairo_curve_to(cr, -20, 36, 20, 36, 22, 4);
    cairo_curve_to(cr, 12, 12, -12, 12, -22, 4);
    SetColour(cr, Colour::Hex(0xe8cfa4, 0.55));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, Colour::Hex(0x5a3c26, 0.7));
    for (int row = 0; row < 3; ++row)
        for (int k = -2; k <= 2; ++k) {
            // Odd rows move by half the 7-unit spacing, like roof tiles. The width limit below
            // drops just one feather, the one at 17.5 in the middle row, where the limit is 16.
            const double fx = k * 7 + (row % 2) * 3.5, fy = 14 + row * 7;
            if (std::abs(fx) > 18 - row * 2)
                continue;
            cairo_move_to(cr, fx - 3, fy);
            cairo_curve_to(cr, fx - 1, fy + 3, fx + 1, fy + 3, fx + 3, fy);
            cairo_stroke(cr);
        }
    // Wings.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * 30, -12);
        cairo_curve_to(cr, side * 44, 4, side * 40, 34, side * 22, 46);
        cairo_curve_to(cr, side * 30, 26, side * 30, 6, side * 30, -12);
        SetColour(cr, Colour::Hex(0x4a301e));
        cairo_fill(cr);
    }
    // Face disc.
    for (int side : {-1, 1}) {
        CirclePath(cr, side * 14, -20, 15);
        cairo_pattern_t* face = cairo_pattern_create_radial(side * 14, -20, 3, side * 14, -20, 15);
        AddStop(face, 0, Colour::Hex(0xf4e2c0));
        AddStop(face, 1, Colour::Hex(0xc29868));
        cairo_set_source(cr, face);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
    }
    // Eyes.
    for (int side : {-1, 1}) {
        const double ex = side * 14, ey = -20;
        // Eyes is the opening, from 0 to 1. At 0.15 or less the iris is left out and just the
        // closed lid is drawn.
        if (eyes > 0.15) {
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            // The vertical squash covers iris, pupil and glint together, so they narrow as one
            // while the lid arc, drawn after the restore, keeps its place.
            cairo_scale(cr, 1.0, std::max(0.15, eyes));
            CirclePath(cr, 0, 0, 9.5);
            cairo_pattern_t* iris = cairo_pattern_create_radial(0, 0, 2, 0, 0, 9.5);
            AddStop(iris, 0, Colour::Hex(0xffe27a));
            AddStop(iris, 0.7, Colour::Hex(0xf0a020));
            AddStop(iris, 1, Colour::Hex(0x8a4a10));
            cairo_set_source(cr, iris);
            cairo_fill(cr);
            cairo_pattern_destroy(iris);
            SetColour(cr, Colour::Hex(0x120a06));
            CirclePath(cr, 0.5 * side, 0.5, 5);
            cairo_fill(cr);
            SetColour(cr, Colour::Hex(0xffffff, 0.9));
            // The glint is not multiplied by side, so both eyes catch the light on the same side.
            CirclePath(cr, -2.2, -2.8, 1.8);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // Lids.
        cairo_set_line_width(cr, 2.2);
        SetColour(cr, Colour::Hex(0x3c2618));
        if (eyes <= 0.15) {
            cairo_move_to(cr, ex - 9, ey);
            // The control points lie below the ends, so the closed lid sags downward. The open lid
            // is the upper arc, just outside the iris radius of 9.5.
            cairo_curve_to(cr, ex - 4, ey + 4, ex + 4, ey + 4, ex + 9, ey);
        } else
            cairo_arc(cr, ex, ey, 10, M_PI * 1.05, M_PI * 1.95);
        cairo_stroke(cr);
    }
    // Beak.
    cairo_move_to(cr, -4, -12);
    cairo_line_to(cr, 4, -12);
    cairo_line_to(cr, 0, -1);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0xe0a040));
    cairo_fill(cr);
    // Feet.
    SetColour(cr, Colour::Hex(0xe0a040));
    for (int side : {-1, 1})
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, side * 10 + k * 4, 44);
            cairo_line_to(cr, side * 10 + k * 4 - 1.5, 52);
            cairo_line_to(cr, side * 10 + k * 4 + 1.5, 52);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void Vignette(cairo_t* cr, double w, double h, const Colour& c, double strength)
{
    // The middle stays clear out to 0.35 of the shorter side. The outer radius lies beyond the
    // corners, so these stay short of full strength: at 800 by 600 it runs from 210 to 550, and a
    // corner at 500 gets about 0.85 of it. The alpha in c is replaced by strength.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2, h / 2,
                                                     std::hypot(w, h) * 0.55);
    AddStop(p, 0, c.WithAlpha(0));
    AddStop(p, 1, c.WithAlpha(strength));
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---- tiles --------------------------------------------------------------------------------

void TileMarkPath(cairo_t* cr, int kind, double cx, double cy, double s)
{
    // Just adds the outline, so the caller can fill or stroke it and move it by translating first.
    // Kinds without a case, the stone included, add nothing.
    switch (kind) {
    case 0:
        HeartPath(cr, cx, cy + s * 0.04, s * 1.05);
        break;
    case 1:
        // A leaf, tip to the upper right, with its stem.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.42, cy + s * 0.42);
        cairo_curve_to(cr, cx - s * 0.55, cy - s * 0.20, cx - s * 0.05, cy - s * 0.55, cx + s * 0.48, cy - s * 0.48);
        cairo_curve_to(cr, cx + s * 0.55, cy + s * 0.05, cx + s * 0.20, cy + s * 0.55, cx - s * 0.42, cy + s * 0.42);
        cairo_close_path(cr);
        break;
    case 2:
        StarPath(cr, cx, cy + s * 0.04, 5, s * 0.54, s * 0.23);
        break;
    case 3:
        // A drop, point up.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.55);
        // Two curves go down the right side, and the next two mirror them back up the left. A
        // change to one side needs the same change on the other.
        cairo_curve_to(cr, cx + s * 0.12, cy - s * 0.30, cx + s * 0.42, cy - s * 0.05, cx + s * 0.40, cy + s * 0.18);
        cairo_curve_to(cr, cx + s * 0.38, cy + s * 0.45, cx + s * 0.18, cy + s * 0.55, cx, cy + s * 0.55);
        cairo_curve_to(cr, cx - s * 0.18, cy + s * 0.55, cx - s * 0.38, cy + s * 0.45, cx - s * 0.40, cy + s * 0.18);
        cairo_curve_to(cr, cx - s * 0.42, cy - s * 0.05, cx - s * 0.12, cy - s * 0.30, cx, cy - s * 0.55);
        cairo_close_path(cr);
        break;
    case 4: {
        // A crescent moon opening to the right.
        const double r = s * 0.50;
        // Without a new sub-path, cairo_arc would join its start to an existing current point with
        // a stray line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, M_PI * 0.30, M_PI * 1.70);
        // The inner arc runs backward to form the hollow, with short straight joins at the horns.
        // Unlike Crescent, this has to be one closed outline, because TileArt strokes it as well
        // as filling it. With r = 10, the moon is about 6.7 thick on the left.
        cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.05, r * 0.78, M_PI * 1.42, M_PI * 0.62);
        cairo_close_path(cr);
        break;
    }
    default:
        break;
    }
}

void Padlock(cairo_t* cr, double cx, double cy, double size, double brightness)
{
    // Laid out on a 20-unit drawing, from about -9.4 at the shackle's top to 10.6 under the body,
    // which puts (cx, cy) close to the middle.
    const double s = size / 20.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Shackle.
    cairo_set_line_width(cr, 2.6);
    cairo_arc(cr, 0, -3, 4.6, M_PI, 2 * M_PI);
    // The legs run down to y = 0, and the body, drawn later from y = -1, hides their ends.
    cairo_line_to(cr, 4.6, 0);
    cairo_move_to(cr, -4.6, 0);
    cairo_line_to(cr, -4.6, -3);
    SetColour(cr, Colour::Hex(0x2a2a30));
    cairo_set_line_width(cr, 3.6);
    // A wide dark stroke under a narrower metal one leaves an outline of 0.8 on each side.
    cairo_stroke_preserve(cr);
    SetColour(cr, Colour::Hex(0xb8bcc8).Mix(Colour::Hex(0x606070), 1 - brightness));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // Body.
    RoundedRect(cr, -7, -1, 14, 11, 2.2);
    SetColour(cr, Colour::Hex(0x2a1c0c));
    cairo_set_line_width(cr, 1.2);
    // Stroking before filling lets the brass cover the inner half of the outline, so 0.6 stays
    // visible around the body.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = BrassPattern(-7, -1, 7, 10);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Brightness runs from 0 to 1. The body is dimmed by a dark layer whose strength is what is
    // missing: 0.92 gives an alpha of 0.08. The keyhole comes later and keeps its colour.
    if (brightness < 1) {
        RoundedRect(cr, -7, -1, 14, 11, 2.2);
        SetColour(cr, Colour::Hex(0x202028, 1 - brightness));
        cairo_fill(cr);
    }
    // Keyhole.
    SetColour(cr, Colour::Hex(0x1a1008));
    CirclePath(cr, 0, 3.2, 1.7);
    cairo_fill(cr);
    cairo_move_to(cr, -1, 3.5);
    cairo_line_to(cr, 1, 3.5);
    cairo_line_to(cr, 1.4, 7.5);
    cairo_line_to(cr, -1.4, 7.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// The gem's outline: rounded square for the colours, a rounder pebble for the stone.
void GemPath(cairo_t* cr, double x, double y, double s, double radius)
{
    RoundedRect(cr, x, y, s, s, radius);
}

// A soft shadow under the gem, inside the cell: a few widening outlines, fainter outward.
void GemShadow(cairo_t* cr, double x, double y, double s, double radius, double k)
{
    // The widest outline comes first and is the faintest: the alphas are 0.07, 0.10, 0.13 and
    // 0.16. Each smaller one lies on top, so the shades add up to about 0.39 at the core.
    for (int i = 3; i >= 0; --i) {
        const double grow = i * 0.7 * k;
        GemPath(cr, x - grow + 0.6 * k, y - grow + 1.6 * k, s + 2 * grow, radius + grow);
        SetColour(cr, Colour::Hex(0x02030c, 0.16 - 0.03 * i));
        cairo_fill(cr);
    }
}

// An elliptical specular highlight on the upper left, tilted with the light.
void Specular(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Rotating before scaling tilts the finished ellipse, about 35 degrees counter-clockwise on
    // screen. The gradient and the circle are then drawn at radius 1, so both radii must be
    // non-zero.
    cairo_rotate(cr, -0.62);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    AddStop(p, 0, Colour::Hex(0xffffff, alpha));
    AddStop(p, 0.45, Colour::Hex(0xffffff, alpha * 0.55));
    AddStop(p, 1, Colour::Hex(0xffffff, 0));
    cairo_set_source(cr, p);
    CirclePath(cr, 0, 0, 1);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The badge of a collectible tile: a small gold coin with a star, in the upper right corner.
void CollectBadge(cairo_t* cr, double cx, double cy, double r, bool lit)
{
    CirclePath(cr, cx + 0.3 * r / 4.6, cy + 0.6 * r / 4.6, r + 0.6);
    SetColour(cr, Colour::Hex(0x02030c, 0.45));
    cairo_fill(cr);
    CirclePath(cr, cx, cy, r);
    SetColour(cr, Colour::Hex(0x4a2c04));
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
    AddStop(p, 0, Colour::Hex(lit ? 0xfffff0 : 0xfff4c0));
    AddStop(p, 0.55, Colour::Hex(0xf4c23a));
    AddStop(p, 1, Colour::Hex(0xa86e10));
    cairo_set_source(cr, p);
    // The dark disc underneath shows as a ring 0.8 wide. That width is fixed and does not scale
    // with r.
    CirclePath(cr, cx, cy, r - 0.8);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    StarPath(cr, cx, cy + r * 0.05, 5, r * 0.62, r * 0.27);
    SetColour(cr, Colour::Hex(0x7a4a06, 0.9));
    cairo_fill(cr);
}

}  // namespace

// The base layers go back to front: glow or shadow, body, mark or stone texture, highlights, dark
// rim. The gold rim and the lock are then laid over the finished gem, in that order, so a tile can
// have both.
void TileArt(cairo_t* cr, double x, double y, double size, int kind, bool collectible, bool locked, bool lit)
{
    const TileTones t = Tones(kind);
    const double k = size / 32.0;
    // The gem sits a little high and left in its cell, its shadow falling below it.
    const double bx = x + 1.5 * k, by = y + 1.0 * k, bs = size - 3.5 * k;
    const double radius = (kind == 5 ? 6.5 : 7.0) * k;
    const double cx = bx + bs / 2, cy = by + bs / 2;
    cairo_save(cr);

    if (lit) {
        // Lit: the gem glows in its own colour round its edge, rather than fading to white.
        for (int i = 3; i >= 1; --i) {
            // The glow is drawn from the outside in: 1.65 units out at alpha 0.22, down to 0.55 at
            // 0.34. It takes the shadow's place, so a lit tile casts none.
            const double grow = i * 0.55 * k;
            GemPath(cr, bx - grow, by - grow, bs + 2 * grow, radius + grow);
            SetColour(cr, t.light.WithAlpha(0.22 + 0.06 * (3 - i)));
            cairo_fill(cr);
        }
    } else
        GemShadow(cr, bx, by, bs, radius, k);

    // Body: a radial gem lit from the upper left.
    const Colour light = lit ? t.light.Lighter(0.25) : t.light;
    // Each lit tone moves toward the next lighter one, which keeps the tile's hue recognisable.
    const Colour body = lit ? t.body.Mix(t.light, 0.35) : t.body;
    const Colour dark = lit ? t.dark.Mix(t.body, 0.45) : t.dark;
    GemPath(cr, bx, by, bs, radius);
    // The hot spot sits in the upper left. The outer radius of 0.8 reaches past the gem's corners,
    // so these stay just short of the pure dark stop.
    cairo_pattern_t* fill = cairo_pattern_create_radial(bx + bs * 0.30, by + bs * 0.26, bs * 0.04, cx, cy + bs * 0.04,
                                                        bs * 0.80);
    AddStop(fill, 0, light);
    AddStop(fill, 0.42, body);
    AddStop(fill, 0.85, dark.Mix(body, 0.4));
    AddStop(fill, 1, dark);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // The lower edge of the gem in its own shade.
    InsetShadow(
        cr, [&](double dx, double dy) { GemPath(cr, bx + dx, by + dy, bs, radius); }, 0, -2.8 * k,
        t.dark.Darker(0.5).WithAlpha(0.45));
    if (lit)
        SoftDot(cr, cx, cy, bs * 0.48, t.light.Lighter(0.4).WithAlpha(0.45));

    if (kind == 5) {
        // The stone: speckles and a crack lit from the upper left, no mark.
        Rng rng(77);
        // The clip stops speckles near the edge from spilling over the outline. The seed is fixed,
        // so each stone has the same pattern, scaled to its size.
        cairo_save(cr);
        GemPath(cr, bx, by, bs, radius);
        cairo_clip(cr);
        for (int i = 0; i < 30; ++i) {
            const double px = bx + rng.Unit() * bs, py = by + rng.Unit() * bs;
            SetColour(cr, rng.Unit() < 0.5 ? Colour::Hex(0x3a3a42, 0.40) : Colour::Hex(0xf0f0f4, 0.26));
            CirclePath(cr, px, py, (0.5 + rng.Unit() * 0.9) * k);
            cairo_fill(cr);
        }
        // The crack is built twice, and the translate must come before the call because cairo
        // fixes path points as they are added. The pale copy lies down and right of the dark line,
        // which makes it read as a groove lit from the upper left.
        auto crack = [&] {
            cairo_move_to(cr, bx + bs * 0.16, by + bs * 0.28);
            cairo_line_to(cr, bx + bs * 0.42, by + bs * 0.44);
            cairo_line_to(cr, bx + bs * 0.50, by + bs * 0.70);
            cairo_line_to(cr, bx + bs * 0.76, by + bs * 0.84);
            cairo_move_to(cr, bx + bs * 0.42, by + bs * 0.44);
            cairo_line_to(cr, bx + bs * 0.72, by + bs * 0.34);
        };
        cairo_set_line_width(cr, 1.2 * k);
        cairo_save(cr);
        cairo_translate(cr, 0.8 * k, 0.8 * k);
        crack();
        SetColour(cr, Colour::Hex(0xffffff, 0.30));
        cairo_stroke(cr);
        cairo_restore(cr);
        crack();
        SetColour(cr, Colour::Hex(0x1c1c22, 0.85));
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        // The mark, embossed: a dark copy below and right, a light edge above and left, then a
        // gradient fill.
        const double ms = bs * 0.62;
        cairo_save(cr);
        // Each copy of the mark is moved before its path is built. The main mark then covers both,
        // leaving a dark edge at the lower right and a light one at the upper left.
        cairo_translate(cr, 0.9 * k, 1.2 * k);
        TileMarkPath(cr, kind, cx, cy, ms);
        SetColour(cr, t.dark.Darker(0.45).WithAlpha(0.75));
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, -0.6 * k, -0.6 * k);
        TileMarkPath(cr, kind, cx, cy, ms);
        SetColour(cr, t.light.Lighter(0.5).WithAlpha(0.55));
        cairo_fill(cr);
        cairo_restore(cr);
        TileMarkPath(cr, kind, cx, cy, ms);
        cairo_pattern_t* mark = cairo_pattern_create_linear(cx - ms / 2, cy - ms / 2, cx + ms / 3, cy + ms / 2);
        AddStop(mark, 0, Colour::Hex(0xffffff));
        AddStop(mark, 0.6, t.mark);
        AddStop(mark, 1, t.mark.Mix(t.body, 0.2));
        cairo_set_source(cr, mark);
        // The path is kept so that the outline stroke below follows exactly the same shape.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(mark);
        cairo_set_line_width(cr, 1.1 * k);
        SetColour(cr, t.dark.WithAlpha(0.9));
        cairo_stroke(cr);
        if (kind == 1) {
            // The leaf's vein.
            cairo_move_to(cr, cx - ms * 0.36, cy + ms * 0.36);
            cairo_curve_to(cr, cx - ms * 0.05, cy + ms * 0.05, cx + ms * 0.15, cy - ms * 0.2, cx + ms * 0.40,
                           cy - ms * 0.40);
            cairo_set_line_width(cr, 0.9 * k);
            SetColour(cr, t.dark.WithAlpha(0.7));
            cairo_stroke(cr);
        }
    }

    // The highlight, and a thin bright rim on the lit side.
    cairo_save(cr);
    GemPath(cr, bx, by, bs, radius);
    cairo_clip(cr);
    Specular(cr, bx + bs * 0.30, by + bs * 0.22, bs * 0.30, bs * 0.13, lit ? 0.9 : 0.75);
    cairo_restore(cr);
    GemPath(cr, bx + 1.0 * k, by + 1.0 * k, bs - 2.0 * k, radius - 1.0 * k);
    // The gradient runs out 60 percent of the way along the diagonal, so the rim shines at the
    // upper left and is gone at the lower right.
    cairo_pattern_t* rim = cairo_pattern_create_linear(bx, by, bx + bs * 0.6, by + bs * 0.6);
    AddStop(rim, 0, Colour::Hex(0xffffff, lit ? 0.75 : 0.55));
    AddStop(rim, 1, Colour::Hex(0xffffff, 0.0));
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 0.9 * k);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // The 1-px dark rim.
    GemPath(cr, bx + 0.5 * k, by + 0.5 * k, bs - 1.0 * k, radius - 0.4 * k);
    // The path is inset by half the line width, so the rim's outer edge lies on the gem's edge.
    SetColour(cr, t.dark.Darker(lit ? 0.35 : 0.55).WithAlpha(0.95));
    cairo_set_line_width(cr, 1.0 * k);
    cairo_stroke(cr);

    if (collectible) {
        // A 2-px gold rim round the gem and a gold coin badge: the goal tiles.
        GemPath(cr, bx + 1.2 * k, by + 1.2 * k, bs - 2.4 * k, radius - 1.0 * k);
        cairo_set_line_width(cr, 3.0 * k);
        SetColour(cr, Colour::Hex(0x4a2c04));
        // The 3-unit dark stroke stays visible for half a unit on each side of the 2-unit gold
        // one.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* gold = cairo_pattern_create_linear(bx, by, bx + bs, by + bs);
        AddStop(gold, 0, Colour::Hex(lit ? 0xfffbe0 : 0xfff2b0));
        AddStop(gold, 0.45, Colour::Hex(0xf2c040));
        AddStop(gold, 1, Colour::Hex(0xa87010));
        cairo_set_source(cr, gold);
        cairo_set_line_width(cr, 2.0 * k);
        cairo_stroke(cr);
        cairo_pattern_destroy(gold);
        // Centred one radius in from the top and right edges, so the coin touches both.
        CollectBadge(cr, bx + bs - 4.6 * k, by + 4.6 * k, 4.6 * k, lit);
    }
    if (locked) {
        // Sealed: the gem darkens under an iron band with rivets, a padlock hangs at the bottom.
        GemPath(cr, bx, by, bs, radius);
        SetColour(cr, Colour::Hex(0x10101c, lit ? 0.10 : 0.22));
        cairo_fill(cr);
        GemPath(cr, bx + 1.4 * k, by + 1.4 * k, bs - 2.8 * k, radius - 1.0 * k);
        cairo_set_line_width(cr, 3.2 * k);
        SetColour(cr, Colour::Hex(0x15151c));
        cairo_stroke_preserve(cr);
        cairo_pattern_t* iron = cairo_pattern_create_linear(bx, by, bx + bs, by + bs);
        AddStop(iron, 0, Colour::Hex(lit ? 0xf0f2f8 : 0xd0d4de));
        AddStop(iron, 0.5, Colour::Hex(lit ? 0xb8bcc8 : 0x8c909c));
        AddStop(iron, 1, Colour::Hex(0x4c5058));
        cairo_set_source(cr, iron);
        cairo_set_line_width(cr, 1.6 * k);
        cairo_stroke(cr);
        cairo_pattern_destroy(iron);
        for (int corner = 0; corner < 4; ++corner) {
            // Corners count left to right, then top to bottom, so 1 is the upper right.
            if (collectible && corner == 1)
                continue;  // the badge sits there
            const double px = corner % 2 == 0 ? bx + 4.2 * k : bx + bs - 4.2 * k;
            const double py = corner < 2 ? by + 4.2 * k : by + bs - 4.2 * k;
            CirclePath(cr, px, py, 1.7 * k);
            SetColour(cr, Colour::Hex(0x202028));
            cairo_fill(cr);
            CirclePath(cr, px - 0.4 * k, py - 0.4 * k, 0.9 * k);
            SetColour(cr, Colour::Hex(0xe0e4ec));
            cairo_fill(cr);
        }
        // At 13 units the padlock reaches about 6.9 below its centre, so placing that centre 7.5
        // above the gem's bottom keeps it inside.
        Padlock(cr, cx, by + bs - 7.5 * k, 13 * k, lit ? 1.0 : 0.92);
        // The seal has been painted over the gold rim and the first badge, so the badge is drawn
        // again on top to keep a locked goal tile recognisable.
        if (collectible)
            CollectBadge(cr, bx + bs - 4.6 * k, by + 4.6 * k, 4.6 * k, lit);
    }
    cairo_restore(cr);
}

}  // namespace content::look
