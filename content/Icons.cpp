/*
 * Draws small symbols as cairo paths around a centre point, with lengths mostly given as fractions
 * of the size passed in. A shape is first laid down as the context's current path and then
 * painted, usually by a helper that uses the path up, so that the next shape starts empty. Later
 * shapes cover earlier ones, which makes the drawing order part of the picture. The medallion
 * functions paint a shaded disc first and set a smaller symbol on it. With y growing downwards,
 * positive angles turn clockwise.
 */
#include "content/Icons.h"

#include <algorithm>
#include <cmath>

#include "content/Look.h"

namespace content::icons {

using namespace look;

namespace {

// Paints the current path and clears it. The stroke is centred on the path and the fill then hides
// its inner half, so an opaque fill leaves only width / 2 of edge visible: 4 gives 2 pixels
// outside the shape. The line width and the round join stay set in the context.
void Outlined(cairo_t* cr, const Colour& fill, const Colour& edge, double width)
{
    SetColour(cr, edge);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, fill);
    cairo_fill(cr);
}

// Only adds the closed outline to the path; the caller paints it. It spans 0.96 of s in height,
// from 0.48 above the centre to 0.48 below.
void Bolt(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx + 0.10 * s, cy - 0.48 * s);
    cairo_line_to(cr, cx - 0.26 * s, cy + 0.06 * s);
    cairo_line_to(cr, cx - 0.02 * s, cy + 0.06 * s);
    cairo_line_to(cr, cx - 0.12 * s, cy + 0.48 * s);
    cairo_line_to(cr, cx + 0.28 * s, cy - 0.10 * s);
    cairo_line_to(cr, cx + 0.04 * s, cy - 0.10 * s);
    cairo_close_path(cr);
}

void Medallion(cairo_t* cr, double cx, double cy, double size, const Colour& colour)
{
    const double r = size / 2;
    // The small inner circle sits up and to the left, which puts the highlight there. It must stay
    // inside the outer circle for the shading to cover the whole disc: its centre is about 0.46 r
    // away and its radius 0.1 r, so it reaches 0.56 r.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    AddStop(p, 0, colour.Lighter(0.35));
    AddStop(p, 0.6, colour.Darker(0.35));
    AddStop(p, 1, colour.Darker(0.75));
    cairo_set_source(cr, p);
    CirclePath(cr, cx, cy, r - 1);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this one can be dropped.
    cairo_pattern_destroy(p);
    CirclePath(cr, cx, cy, r - 1.5);
    BrassRail(cr, std::max(1.5, size * 0.06));
}

}  // namespace

// Any power outside 0 to 3 draws the palette. The save and restore keep line, source and fill
// settings from reaching the caller, but cairo does not save the path with them, so each case has
// to use up its own.
void Power(cairo_t* cr, int power, double cx, double cy, double s)
{
    cairo_save(cr);
    const double edge = std::max(1.0, s * 0.05);
    switch (power) {
    case 0: {
        // A round bomb with a burning fuse.
        const double r = s * 0.30;
        // The ball sits low and left to leave room for the spark. With s = 100 its radius is 30
        // and its centre (-4, 8) from the icon's, which puts the fuse tip at (39.5, -38.5). The
        // fuse is drawn first and starts just inside the ball, so the ball and then the collar
        // hide its lower end.
        const double bx = cx - s * 0.04, by = cy + s * 0.08;
        cairo_move_to(cr, bx + r * 0.55, by - r * 0.8);
        cairo_curve_to(cr, bx + r * 0.9, by - r * 1.5, bx + r * 1.3, by - r * 1.4, bx + r * 1.45, by - r * 1.55);
        cairo_set_line_width(cr, s * 0.05);
        SetColour(cr, Colour::Hex(0x8a6a3a));
        cairo_stroke(cr);
        CirclePath(cr, bx, by, r);
        cairo_pattern_t* p = cairo_pattern_create_radial(bx - r * 0.35, by - r * 0.4, r * 0.1, bx, by, r);
        AddStop(p, 0, Colour::Hex(0x8a8a9a));
        AddStop(p, 0.5, Colour::Hex(0x303038));
        AddStop(p, 1, Colour::Hex(0x0c0c10));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, Colour::Hex(0x000000, 0.8));
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
        RoundedRect(cr, bx + r * 0.25, by - r * 1.05, r * 0.6, r * 0.4, r * 0.1);
        SetColour(cr, Colour::Hex(0x505060));
        cairo_fill(cr);
        Twinkle(cr, bx + r * 1.45, by - r * 1.55, s * 0.2, Colour::Hex(0xffe080));
        SoftDot(cr, bx + r * 1.45, by - r * 1.55, s * 0.12, Colour::Hex(0xff8030, 0.9));
        break;
    }
    case 1: {
        // A cross of beams: rows and columns swept away.
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, k * M_PI / 2);
            cairo_move_to(cr, -s * 0.46, 0);
            cairo_line_to(cr, 0, -s * 0.09);
            cairo_line_to(cr, s * 0.46, 0);
            cairo_line_to(cr, 0, s * 0.09);
            cairo_close_path(cr);
            // Cairo keeps path points in device space, so the beam stays turned after the matrix
            // is restored.
            cairo_restore(cr);
            Outlined(cr, Colour::Hex(0xdfffc8), Colour::Hex(0x1f5a18), edge);
        }
        // Eight points stand 45 degrees apart; turning the star by half of that places them
        // between the beams while its body covers the crossing.
        StarPath(cr, cx, cy, 8, s * 0.22, s * 0.11, M_PI / 8);
        Outlined(cr, Colour::Hex(0xb8ff90), Colour::Hex(0x1f5a18), edge);
        SoftDot(cr, cx, cy, s * 0.12, Colour::Hex(0xffffff));
        break;
    }
    case 2: {
        // A gold coin with a star.
        const double r = s * 0.36;
        CirclePath(cr, cx, cy, r);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
        AddStop(p, 0, Colour::Hex(0xfff6c0));
        AddStop(p, 0.6, Colour::Hex(0xf0c030));
        AddStop(p, 1, Colour::Hex(0x9a6a10));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, Colour::Hex(0x5a3a04));
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
        CirclePath(cr, cx, cy, r * 0.78);
        SetColour(cr, Colour::Hex(0x8a5a08, 0.7));
        cairo_set_line_width(cr, edge * 0.8);
        cairo_stroke(cr);
        // A five-pointed star reaches its full radius upwards but only about 0.81 of it downwards,
        // so it is lowered slightly to look centred in the ring.
        StarPath(cr, cx, cy + r * 0.04, 5, r * 0.55, r * 0.24);
        Outlined(cr, Colour::Hex(0xfffbe6), Colour::Hex(0x8a5a08), edge * 0.8);
        break;
    }
    case 3: {
        Bolt(cr, cx, cy, s * 0.95);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - s / 2, cx, cy + s / 2);
        AddStop(p, 0, Colour::Hex(0xffffff));
        AddStop(p, 1, Colour::Hex(0x8ad0ff));
        // The stroke and fill are written out here because Outlined takes a plain colour and this
        // fill is a gradient.
        SetColour(cr, Colour::Hex(0x0c2a6a));
        cairo_set_line_width(cr, edge * 1.4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        break;
    }
    default: {
        // A painter's palette with dots of every tile colour.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, s * 0.40, 0, 2 * M_PI);
        // Without a new sub-path, cairo would join the rim to the start of the hole with a
        // straight line.
        cairo_new_sub_path(cr);
        // Running against the rim's direction brings the winding count inside this circle to zero,
        // so the thumb hole stays open under the winding rule.
        cairo_arc_negative(cr, s * 0.18, s * 0.18, s * 0.09, 2 * M_PI, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_restore(cr);
        Outlined(cr, Colour::Hex(0xf6e2c4), Colour::Hex(0x5a2a50), edge);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Four dots run across the top from left to right and the fifth sits lower left, which
        // keeps the lower right free for the thumb hole.
        const double angles[5] = {-2.6, -1.9, -1.1, -0.3, 2.5};
        for (int k = 0; k < 5; ++k) {
            const double px = cx + s * 0.25 * std::cos(angles[k]), py = cy + s * 0.25 * std::sin(angles[k]);
            CirclePath(cr, px, py, s * 0.085);
            Outlined(cr, TileColour(k), Colour::Hex(0x2a1428, 0.8), edge * 0.6);
        }
        break;
    }
    }
    cairo_restore(cr);
}

// The power indexes the table of disc colours, so it must be 0 to 4, although Power itself accepts
// any number. The symbol takes 0.72 of the disc: 36 pixels on one of 50.
void PowerMedallion(cairo_t* cr, int power, double cx, double cy, double size)
{
    static const uint32_t kBacks[5] = {0x8a2012, 0x2e6e26, 0x8a6a14, 0x1e4e9a, 0x8a2e7e};
    Medallion(cr, cx, cy, size, Colour::Hex(kBacks[power]));
    Power(cr, power, cx, cy, size * 0.72);
}

// The upgrade must be 0 to 3, as it indexes the colour table before the switch is reached. The
// context is not saved here, so settings such as the round line cap of the rows symbol carry on to
// the caller.
void UpgradeMedallion(cairo_t* cr, int upgrade, double cx, double cy, double size)
{
    static const uint32_t kBacks[4] = {0x7a2a6a, 0x2a4a7a, 0x6a5a2a, 0x2a6a5a};
    Medallion(cr, cx, cy, size, Colour::Hex(kBacks[upgrade]));
    const double s = size * 0.62;
    const double edge = std::max(1.0, s * 0.06);
    const Colour light = Colour::Hex(0xfff4dc), dark = Colour::Hex(0x1c1024);
    switch (upgrade) {
    case 0:
        // Combo: three linked stars rising.
        for (int k = 0; k < 3; ++k) {
            StarPath(cr, cx - s * 0.28 + k * s * 0.28, cy + s * 0.2 - k * s * 0.2, 5, s * (0.16 + 0.04 * k),
                     s * (0.07 + 0.02 * k));
            // Dividing by 2.0 keeps the fraction: the stars are mixed by 0, 0.5 and 1, growing
            // more golden as they rise.
            Outlined(cr, light.Mix(Colour::Hex(0xffd060), k / 2.0), dark, edge);
        }
        break;
    case 1:
        // Rows: stacked bars with a slow-down arrow.
        for (int k = 0; k < 3; ++k) {
            // Bars of height 0.14 s at steps of 0.2 s leave gaps of 0.06 s, before their edges are
            // drawn.
            RoundedRect(cr, cx - s * 0.42, cy + s * (0.16 - 0.2 * k), s * 0.6, s * 0.14, s * 0.04);
            Outlined(cr, light.Mix(Colour::Hex(0x90c0ff), 0.4), dark, edge);
        }
        cairo_move_to(cr, cx + s * 0.32, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.32, cy + s * 0.18);
        cairo_line_to(cr, cx + s * 0.18, cy + s * 0.04);
        cairo_move_to(cr, cx + s * 0.32, cy + s * 0.18);
        cairo_line_to(cr, cx + s * 0.46, cy + s * 0.04);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, dark);
        // The arrow is an open line, so it is stroked twice instead of filled: the narrower light
        // stroke leaves (3.2 - 1.6) / 2 = 0.8 edge of dark on each side.
        cairo_set_line_width(cr, edge * 3.2);
        cairo_stroke_preserve(cr);
        SetColour(cr, light);
        cairo_set_line_width(cr, edge * 1.6);
        cairo_stroke(cr);
        break;
    case 2: {
        // Time: an hourglass.
        cairo_move_to(cr, cx - s * 0.30, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.30, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.04, cy);
        cairo_line_to(cr, cx + s * 0.30, cy + s * 0.42);
        cairo_line_to(cr, cx - s * 0.30, cy + s * 0.42);
        cairo_line_to(cr, cx - s * 0.04, cy);
        cairo_close_path(cr);
        // The slightly transparent fill lets the disc show through as glass. The sand follows as
        // two triangles in one path, both kept inside the walls.
        Outlined(cr, Colour::Hex(0xdcecff, 0.85), dark, edge);
        cairo_move_to(cr, cx - s * 0.16, cy + s * 0.40);
        cairo_line_to(cr, cx + s * 0.16, cy + s * 0.40);
        cairo_line_to(cr, cx, cy + s * 0.18);
        cairo_close_path(cr);
        cairo_move_to(cr, cx - s * 0.18, cy - s * 0.30);
        cairo_line_to(cr, cx + s * 0.18, cy - s * 0.30);
        cairo_line_to(cr, cx, cy - s * 0.08);
        cairo_close_path(cr);
        SetColour(cr, Colour::Hex(0xf0c050));
        cairo_fill(cr);
        // The plates come last to cover the ends of the glass: each spans 0.41 s to 0.51 s from
        // the centre, and the glass ends at 0.42 s.
        for (double y : {-0.46, 0.46}) {
            RoundedRect(cr, cx - s * 0.38, cy + s * y - s * 0.05, s * 0.76, s * 0.1, s * 0.03);
            BrassFill(cr, 0, cy + s * y - s * 0.05, 0, cy + s * y + s * 0.05);
        }
        break;
    }
    default:
        // Charge: a bolt over a filling gauge.
        RoundedRect(cr, cx - s * 0.18, cy - s * 0.42, s * 0.36, s * 0.84, s * 0.08);
        Outlined(cr, Colour::Hex(0x102a28), dark, edge);
        // The filling is half the gauge's height, 0.42 s of 0.84 s, and keeps the same 0.05 s
        // margin at the bottom as at the sides.
        RoundedRect(cr, cx - s * 0.13, cy - s * 0.05, s * 0.26, s * 0.42, s * 0.05);
        SetColour(cr, Colour::Hex(0x60f0c0));
        cairo_fill(cr);
        Bolt(cr, cx, cy, s * 0.8);
        Outlined(cr, light, dark, edge);
        break;
    }
}

void Mode(cairo_t* cr, int mode, double cx, double cy, double s)
{
    const Colour light = Colour::Hex(0xfff6e0), dark = Colour::Hex(0x140c1c);
    const double edge = std::max(1.2, s * 0.08);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A dir of 1 points the arrow up and -1 mirrors it about cy, with the blocks always behind its
    // tail.
    auto arrow = [&](double dir) {
        // Three rows of blocks and an arrow: up for push, down for drop.
        cairo_move_to(cr, cx, cy - dir * s * 0.46);
        cairo_line_to(cr, cx + s * 0.26, cy - dir * s * 0.16);
        cairo_line_to(cr, cx + s * 0.10, cy - dir * s * 0.16);
        cairo_line_to(cr, cx + s * 0.10, cy + dir * s * 0.04);
        cairo_line_to(cr, cx - s * 0.10, cy + dir * s * 0.04);
        cairo_line_to(cr, cx - s * 0.10, cy - dir * s * 0.16);
        cairo_line_to(cr, cx - s * 0.26, cy - dir * s * 0.16);
        cairo_close_path(cr);
        Outlined(cr, light, dark, edge);
        for (int k = -1; k <= 1; ++k) {
            // The half height is subtracted without dir because a rectangle is given by its top
            // edge whichever way the arrow points.
            RoundedRect(cr, cx + k * s * 0.26 - s * 0.11, cy + dir * s * 0.22 - s * 0.11, s * 0.22, s * 0.22, s * 0.04);
            Outlined(cr, light.Mix(Colour::Hex(0xffc060), 0.5), dark, edge * 0.8);
        }
    };
    switch (mode) {
    case 0:
        arrow(1);
        break;
    case 2:
        arrow(-1);
        break;
    case 1: {
        // Two arrows chasing round a circle.
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, k * M_PI);
            cairo_new_path(cr);
            // The arc runs from 27 to 153 degrees, the lower side of the circle; the second pass
            // turns it by 180 degrees to the upper side, leaving gaps of 54 degrees for the heads.
            cairo_arc(cr, 0, 0, s * 0.32, M_PI * 0.15, M_PI * 0.85);
            cairo_restore(cr);
            SetColour(cr, dark);
            cairo_set_line_width(cr, s * 0.16 + edge);
            cairo_stroke_preserve(cr);
            SetColour(cr, light);
            cairo_set_line_width(cr, s * 0.16);
            cairo_stroke(cr);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // Turns the x axis through the arc's end, so the head's base straddles the ring and
            // its tip points onwards along it. The tip lies about 32 degrees further, at 185,
            // short of the other arc's start at 207.
            cairo_rotate(cr, k * M_PI + M_PI * 0.85);
            cairo_move_to(cr, s * 0.32 - s * 0.18, 0);
            cairo_line_to(cr, s * 0.32 + s * 0.18, 0);
            cairo_line_to(cr, s * 0.32, s * 0.2);
            cairo_close_path(cr);
            cairo_restore(cr);
            Outlined(cr, light, dark, edge);
        }
        break;
    }
    default: {
        // A jigsaw piece.
        const double h = s * 0.30;
        cairo_move_to(cr, cx - h, cy - h);
        cairo_line_to(cr, cx - h * 0.3, cy - h);
        // From 135 to 405 degrees the arc goes 270 degrees round over the top, forming a tab with
        // a narrower neck. Cairo adds the short lines joining it to the edge.
        cairo_arc(cr, cx, cy - h - h * 0.05, h * 0.32, M_PI * 0.75, M_PI * 2.25);
        cairo_line_to(cr, cx + h, cy - h);
        cairo_line_to(cr, cx + h, cy - h * 0.3);
        cairo_arc(cr, cx + h + h * 0.05, cy, h * 0.32, M_PI * 1.25, M_PI * 2.75);
        cairo_line_to(cr, cx + h, cy + h);
        cairo_line_to(cr, cx + h * 0.3, cy + h);
        // The negative direction takes the arc from 45 degrees up over its top to 135, cutting a
        // notch into the piece instead of adding a tab. With s = 100, h is 30 and the notch
        // reaches up to 19.5 below the centre.
        cairo_arc_negative(cr, cx, cy + h - h * 0.05, h * 0.30, M_PI * 0.25, M_PI * 0.75);
        cairo_line_to(cr, cx - h, cy + h);
        cairo_close_path(cr);
        Outlined(cr, light, dark, edge);
        break;
    }
    }
    cairo_restore(cr);
}

}  // namespace content::icons
