/*
 * Paints outdoor pictures in layers, the farthest things first, since later paint covers earlier
 * paint. Sky lays the backdrop, Moor stacks hills over it, the smaller painters add water,
 * cottages, branches and patches, and Finish belongs last because its vignette and grain go over
 * whatever is already there. The painters that draw random numbers build an Rng from their own
 * seed argument, so adding a draw to one leaves the others' streams alone.
 */
#include "content/Scenery.h"

#include <algorithm>
#include <cmath>

namespace content::scenery {

using namespace look;

void Sky(Canvas& c, double horizonY, double warmth, uint64_t seed, int stars)
{
    cairo_t* cr = c.cr();
    DuskSky(cr, c.Width(), c.Height(), horizonY, warmth);
    // Wisps of cloud lit from below.
    Canvas clouds(c.Width(), c.Height());
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        const double y = rng.Range(horizonY * 0.25, horizonY * 0.85);
        const double x = rng.Range(-100, c.Width() + 100);
        // Translating before the squash keeps x and y in canvas pixels: a dot of radius 200
        // becomes a wisp reaching 200 sideways and 36 up and down. The restore keeps the squashes
        // from multiplying.
        cairo_save(clouds.cr());
        cairo_translate(clouds.cr(), x, y);
        cairo_scale(clouds.cr(), 1, 0.18);
        // Wisps nearer the horizon take more ember: y / horizonY runs from 0.25 to 0.85, so at
        // warmth 1 the ember share runs from 0.175 to 0.595. horizonY must not be zero.
        const Colour tone = kDusk.Mix(kEmber, (y / horizonY) * warmth * 0.7).WithAlpha(0.22);
        SoftDot(clouds.cr(), 0, 0, rng.Range(120, 260), tone, 0.3);
        cairo_restore(clouds.cr());
    }
    c.Paint(clouds, 0, 0);
    StarField(cr, 0, 0, c.Width(), horizonY * 0.8, stars, seed + 1);
    // The last light along the horizon.
    cairo_save(cr);
    cairo_translate(cr, c.Width() * 0.5, horizonY);
    // On a canvas 1000 wide the radius of 200 stretches to 640 sideways, past both edges, and
    // shrinks to 100 up and down.
    cairo_scale(cr, 3.2, 0.5);
    SoftDot(cr, 0, 0, c.Width() * 0.2, kHorizon.WithAlpha(0.35 * warmth), 0.2);
    cairo_restore(cr);
}

void Moor(Canvas& c, double horizonY, double nearY, uint64_t seed)
{
    cairo_t* cr = c.cr();
    const double w = c.Width(), h = c.Height();
    // Six bands from the horizon to the near ridge, paler and hazier with distance, each crest
    // catching the sky's last light.
    const Colour far = Colour::Hex(0x6e5088), near = Colour::Hex(0x1e1a32);
    const double depth[6] = {0, 0.14, 0.35, 0.52, 0.74, 1.0};
    const uint64_t seeds[6] = {seed, seed + 10, seed + 1, seed + 11, seed + 12, seed + 2};
    const double y0 = horizonY - 8;
    // The order matters, as each band is filled below its ridge and hides the foot of the one
    // before. With horizonY 300 and nearY 500, depth 0 puts the base at 292, 0.35 at 364.8 and 1
    // at exactly 500.
    for (int i = 0; i < 6; ++i) {
        const double t = depth[i];
        const double baseY = y0 + (nearY - y0) * t;
        const Colour top = far.Mix(near, std::pow(t, 0.75));
        const Colour rim = kHorizon.Mix(kDusk, t).WithAlpha(0.34 - 0.26 * t);
        HillBand(cr, w, h, baseY, 20 + 14 * t, top, top.Darker(0.35 + 0.25 * t), seeds[i], 0.8 + 0.5 * t, rim);
        if (i < 5) {
            // Haze settling in the hollow before the next band.
            cairo_pattern_t* p = cairo_pattern_create_linear(0, baseY - 6, 0, baseY + 34);
            AddStop(p, 0, Colour::Hex(0xb8a8e0, 0));
            AddStop(p, 0.5, Colour::Hex(0xb8a8e0, 0.10 * (1 - t)));
            AddStop(p, 1, Colour::Hex(0xb8a8e0, 0));
            cairo_set_source(cr, p);
            // The rectangle spans the gradient's 40 pixels, whose end stops are transparent, so
            // the haze shows no edge.
            cairo_rectangle(cr, 0, baseY - 6, w, 40);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
    // Mist in the hollows.
    cairo_save(cr);
    cairo_translate(cr, w / 2, horizonY + (nearY - horizonY) * 0.45);
    cairo_scale(cr, 4, 0.25);
    SoftDot(cr, 0, 0, w * 0.18, Colour::Hex(0xb8a8e0, 0.18), 0.1);
    cairo_restore(cr);
}

void Finish(Canvas& c, uint64_t seed)
{
    // The vignette goes first so that the grain also lies over the darkened edges.
    Vignette(c.cr(), c.Width(), c.Height(), Colour::Hex(0x04030a), 0.42);
    MaterialGrain(c, 0.05, static_cast<uint32_t>(seed), 0);
    Grain(c, 0.025, seed + 1);
}

void Water(Canvas& c, double x0, double y0, double x1, double y1, uint64_t seed)
{
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The clip bounds the cairo_paint below and cuts off ripples that start near x1 and would run
    // past it.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(p, 0, kDusk.Mix(kEmber, 0.3));
    AddStop(p, 0.3, kViolet);
    AddStop(p, 1, kNight);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Rng rng(seed);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 120; ++i) {
        // The power 0.8 crowds ripples toward y1 (a draw of 0.5 lands at 0.57 of the way down),
        // and their length factor grows from 0.5 to 1.5 in the same direction. y1 must differ from
        // y0.
        const double y = y0 + (y1 - y0) * std::pow(rng.Unit(), 0.8);
        const double x = rng.Range(x0, x1), len = rng.Range(6, 30) * (0.5 + (y - y0) / (y1 - y0));
        SetColour(cr, Colour::Hex(rng.Unit() < 0.5 ? 0xffd8a8 : 0xc8c0ff, 0.10 + 0.2 * rng.Unit()));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Cottage(cairo_t* cr, double x, double baseY, double s, bool lit)
{
    const Colour wall = Colour::Hex(0x1c1828), roof = Colour::Hex(0x121020);
    cairo_rectangle(cr, x - 22 * s, baseY - 22 * s, 44 * s, 22 * s);
    SetColour(cr, wall);
    cairo_fill(cr);
    // The eaves sit 2 * s below the top of the wall, so roof and wall overlap without a gap. The
    // chimney sinks into the ridge by the same amount and reuses the roof colour.
    cairo_move_to(cr, x - 27 * s, baseY - 20 * s);
    cairo_line_to(cr, x - 6 * s, baseY - 40 * s);
    cairo_line_to(cr, x + 14 * s, baseY - 40 * s);
    cairo_line_to(cr, x + 27 * s, baseY - 20 * s);
    cairo_close_path(cr);
    SetColour(cr, roof);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 6 * s, baseY - 48 * s, 6 * s, 10 * s);
    cairo_fill(cr);
    if (lit)
        for (double wx : {-14.0, 8.0}) {
            // The glow goes under the pane so that the pane keeps a sharp edge. An unlit cottage
            // gets no panes, only its silhouette.
            SoftDot(cr, x + wx * s + 3 * s, baseY - 12 * s, 16 * s, kLantern.WithAlpha(0.35));
            cairo_rectangle(cr, x + wx * s, baseY - 16 * s, 7 * s, 7 * s);
            SetColour(cr, kLantern.Mix(kLanternHot, 0.4));
            cairo_fill(cr);
        }
}

void BranchTo(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& c, uint64_t seed)
{
    Rng rng(seed);
    // The middle control point of a quadratic curve. An upright branch bends sideways by its
    // height, a level one arches upward by its span, since smaller y is higher.
    const double mx = (x0 + x1) / 2 + rng.Range(-0.15, 0.15) * (y1 - y0);
    const double my = (y0 + y1) / 2 - std::abs(x1 - x0) * rng.Range(0.05, 0.2);
    cairo_save(cr);
    SetColour(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // A tapering branch, drawn as strokes of falling width.
    const int steps = 12;
    double px = x0, py = y0;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double qx = (1 - t) * (1 - t) * x0 + 2 * (1 - t) * t * mx + t * t * x1;
        const double qy = (1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * my + t * t * y1;
        // Cairo strokes a path at one width, so each step is its own stroke, thinning to 0.3 of
        // the width at the tip. The width is set anew each time because a twig changes it.
        cairo_set_line_width(cr, width * (1 - 0.7 * t));
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, qx, qy);
        cairo_stroke(cr);
        // Twigs sprout at steps 2, 6 and 10, leaning 0.5 to 1 radian to either side of the
        // branch's local direction.
        if (i % 4 == 2) {
            const double a = std::atan2(qy - py, qx - px) + (rng.Unit() < 0.5 ? -1 : 1) * rng.Range(0.5, 1.0);
            const double len = width * rng.Range(3, 6);
            cairo_set_line_width(cr, width * 0.3);
            cairo_move_to(cr, qx, qy);
            cairo_line_to(cr, qx + len * std::cos(a), qy + len * std::sin(a));
            cairo_stroke(cr);
        }
        px = qx;
        py = qy;
    }
    cairo_restore(cr);
}

void HidingPatch(cairo_t* cr, double x, double y, uint32_t argb, double radius, uint64_t seed)
{
    const Colour c = Colour::Hex(argb & 0xFFFFFF);
    Rng rng(seed);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Half a turn covers every tilt, as the squashed circle looks the same turned by 180 degrees.
    cairo_rotate(cr, rng.Range(0, M_PI));
    cairo_scale(cr, 1.0, rng.Range(0.65, 0.9));
    // Inside the inner circle the first stop's colour holds. For radius 100 the alpha is 0.9 out
    // to 30, 0.6 at 72 and 0 at the rim, which gives the soft edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, radius * 0.3, 0, 0, radius);
    AddStop(p, 0, c.Darker(0.06).WithAlpha(0.9));
    AddStop(p, 0.6, c.Darker(0.08).WithAlpha(0.6));
    AddStop(p, 1, c.Darker(0.1).WithAlpha(0));
    cairo_set_source(cr, p);
    CirclePath(cr, 0, 0, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

}  // namespace content::scenery
