// The board's sprite file (media entry 18): the tiles, the grid, the board frame, the row
// preview, the highlights, the HUD panels with the clock, the combo gauge and the goal lantern,
// the power wheel and the travelling effects of the board.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/Content.h"
#include "content/Icons.h"
#include "content/Look.h"

namespace content {

using namespace look;

namespace {

constexpr int kFrame = 15;     // board frame thickness, up to the preview strip 15 px away
constexpr int kRail = 12;      // the brass of the frame; the rest is its shadow, outward
constexpr int kStripEnd = 12;  // the preview strip's end caps

// ---- grid and frame -----------------------------------------------------------------------

Canvas Cell(int look)
{
    Canvas c(32, 32);
    cairo_t* cr = c.cr();
    if (look == 0) {
        // Slate, see-through enough for the scene behind the board to glow through.
        cairo_rectangle(cr, 0, 0, 32, 32);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 32, 32);
        AddStop(p, 0, Colour::Hex(0x26285a, 0.80));
        AddStop(p, 1, Colour::Hex(0x151638, 0.84));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Colour::Hex(0x8088d0, 0.16));
        cairo_move_to(cr, 0.5, 31);
        cairo_line_to(cr, 0.5, 0.5);
        cairo_line_to(cr, 31, 0.5);
        cairo_stroke(cr);
        SetColour(cr, Colour::Hex(0x05061a, 0.45));
        cairo_move_to(cr, 31.5, 1);
        cairo_line_to(cr, 31.5, 31.5);
        cairo_line_to(cr, 1, 31.5);
        cairo_stroke(cr);
        SoftDot(cr, 16, 16, 15, Colour::Hex(0x4048a0, 0.10));
        // Each cell sits a little below the tray's surface.
        InsetShadow(
            cr, [&](double dx, double dy) { cairo_rectangle(cr, 1 + dx, 1 + dy, 30, 30); }, 2, 3,
            Colour::Hex(0x02030e, 0.45));
    } else if (look == 1) {
        // An empty cell the row bonus has passed: lantern light pools in it, hot in the middle
        // and ember-red toward its walls, whose inner edges catch the glow.
        RoundedRect(cr, 1, 1, 30, 30, 5);
        cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 1, 16, 16, 21);
        AddStop(p, 0, kLanternHot.WithAlpha(0.92));
        AddStop(p, 0.35, kLantern.WithAlpha(0.78));
        AddStop(p, 0.75, kEmber.WithAlpha(0.50));
        AddStop(p, 1, kEmber.Darker(0.3).WithAlpha(0.35));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        RoundedRect(cr, 2.5, 2.5, 27, 27, 4);
        SetColour(cr, kLantern.Lighter(0.3).WithAlpha(0.45));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Twinkle(cr, 16, 16, 9, Colour::Hex(0xffffff, 0.9));
    } else {
        // The light wave: a soft white square.
        RoundedRect(cr, 0, 0, 32, 32, 6);
        cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 4, 16, 16, 24);
        AddStop(p, 0, Colour::Hex(0xffffff, 0.75));
        AddStop(p, 1, Colour::Hex(0xc8d8ff, 0.25));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    return c;
}

// One piece of the brass rail: edges are 32 long and `kRail` thick, the rail running along
// the length; `outward` is the side away from the board.
Canvas RailEdge(bool horizontal, bool outwardLow)
{
    const int w = horizontal ? 32 : kRail, h = horizontal ? kRail : 32;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // Across the thickness: t = 0 at the board side, 1 outside.
    const double x0 = horizontal ? 0 : (outwardLow ? kRail : 0), y0 = horizontal ? (outwardLow ? kRail : 0) : 0;
    const double x1 = horizontal ? 0 : (outwardLow ? 0 : kRail), y1 = horizontal ? (outwardLow ? 0 : kRail) : 0;
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStop(p, 0.00, Colour::Hex(0x2a1a08));
    AddStop(p, 0.12, Colour::Hex(0x6e4e1e));
    AddStop(p, 0.30, Colour::Hex(0xd8b060));
    AddStop(p, 0.45, Colour::Hex(0xf8e6a8));
    AddStop(p, 0.62, Colour::Hex(0xc49a48));
    AddStop(p, 0.85, Colour::Hex(0x7a5424));
    AddStop(p, 1.00, Colour::Hex(0x2a1a08));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // An engraved groove along the rail and a rivet per cell.
    cairo_set_line_width(cr, 1);
    const double g = outwardLow ? kRail * 0.68 : kRail * 0.32;
    if (horizontal) {
        cairo_move_to(cr, 0, g + 0.5);
        cairo_line_to(cr, 32, g + 0.5);
    } else {
        cairo_move_to(cr, g + 0.5, 0);
        cairo_line_to(cr, g + 0.5, 32);
    }
    SetColour(cr, Colour::Hex(0x4a300e, 0.55));
    cairo_stroke(cr);
    Rivet(cr, horizontal ? 16 : kRail / 2.0, horizontal ? kRail / 2.0 : 16, 2.0);
    return c;
}

Canvas RailCorner()
{
    Canvas c(kRail, kRail);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, kRail, kRail);
    cairo_set_source_rgb(cr, 0.16, 0.10, 0.03);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, kRail - 2, kRail - 2, 2);
    BrassFill(cr, 0, 0, kRail, kRail);
    SoftDot(cr, kRail / 2.0, kRail / 2.0, 3.5, Colour::Hex(0x3a2408, 0.8));
    Rivet(cr, kRail / 2.0, kRail / 2.0, 2.6);
    return c;
}

// A piece of the frame: the rail at (x, y) in a piece of w x h, and round it, on the sides away
// from the board, the shadow the raised rail casts, fading over the rest of the thickness.
Canvas FramePiece(const Canvas& rail, int w, int h, int x, int y)
{
    Canvas c(w, h);
    c.Flush();
    const double reach = kFrame - kRail + 0.5;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const double dx = std::max({0.0, x - (px + 0.5), (px + 0.5) - (x + rail.Width())});
            const double dy = std::max({0.0, y - (py + 0.5), (py + 0.5) - (y + rail.Height())});
            const double d = std::hypot(dx, dy);
            const double a = 0.55 * std::pow(std::max(0.0, 1.0 - d / reach), 1.6);
            c.Row(py)[px] = static_cast<uint32_t>(a * 255 + 0.5) << 24;  // premultiplied black
        }
    c.MarkDirty();
    c.Paint(rail, x, y);
    return c;
}

// The edges: the left and top have the outside at their low side.
Canvas FrameEdge(bool horizontal, bool outwardLow)
{
    const int shade = kFrame - kRail;
    const int w = horizontal ? 32 : kFrame, h = horizontal ? kFrame : 32;
    const int x = !horizontal && outwardLow ? shade : 0, y = horizontal && outwardLow ? shade : 0;
    return FramePiece(RailEdge(horizontal, outwardLow), w, h, x, y);
}

// A corner; left and top tell which sides are outside.
Canvas FrameCorner(bool left, bool top)
{
    const int shade = kFrame - kRail;
    return FramePiece(RailCorner(), kFrame, kFrame, left ? shade : 0, top ? shade : 0);
}

// ---- the row preview ----------------------------------------------------------------------

Canvas StripPiece(int piece)
{
    const int w = piece == 1 ? 32 : kStripEnd;
    Canvas c(w, 32);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, w, 32);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 32);
    AddStop(p, 0, Colour::Hex(0x5e4019));
    AddStop(p, 0.12, Colour::Hex(0xe8c878));
    AddStop(p, 0.25, Colour::Hex(0x8a6428));
    AddStop(p, 0.75, Colour::Hex(0x6a4a1c));
    AddStop(p, 0.88, Colour::Hex(0xc49a48));
    AddStop(p, 1, Colour::Hex(0x3a2608));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (piece == 1) {
        // A recess for one coming tile.
        RoundedRect(cr, 2, 3, 28, 26, 5);
        SetColour(cr, Colour::Hex(0x0e0f28, 0.92));
        cairo_fill(cr);
        RoundedRect(cr, 2.5, 3.5, 27, 25, 4.5);
        SetColour(cr, Colour::Hex(0x000000, 0.5));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {
        // End caps with a rivet.
        cairo_rectangle(cr, piece == 0 ? 0 : w - 3, 0, 3, 32);
        SetColour(cr, Colour::Hex(0x2a1a08, 0.6));
        cairo_fill(cr);
        Rivet(cr, w / 2.0, 16, 2.6);
    }
    return c;
}

Canvas MiniTile(int kind, bool collectible)
{
    Canvas c(32, 32);
    TileArt(c.cr(), 5, 5, 22, kind, collectible, false, false);
    return c;
}

Canvas MiniLock()
{
    Canvas c(32, 32);
    Padlock(c.cr(), 23, 22, 12, 1.0);
    return c;
}

// ---- highlights ---------------------------------------------------------------------------

Canvas LightSpot()
{
    Canvas c(128, 128);
    cairo_t* cr = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(64, 64, 0, 64, 64, 64);
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        AddStop(p, t, Colour::Hex(0xffffff, std::pow(1 - t, 1.6)));
    }
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return c;
}

Canvas HoverHighlight()
{
    Canvas c(32, 32);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 0, 0, 32, 32, 7);
    SetColour(cr, Colour::Hex(0xfff0c0, 0.55));
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, 30, 30, 6.5);
    SetColour(cr, Colour::Hex(0xffffff, 0.95));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return c;
}

Canvas TileGlow()
{
    Canvas c(56, 56);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 10, 10, 36, 36, 10);
    SetColour(cr, Colour::Hex(0xffffff, 0.9));
    cairo_fill(cr);
    Blur(c, 10);
    return c;
}

Canvas HintPointer()
{
    Canvas c(22, 26);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 11, 24);
    cairo_line_to(cr, 2, 12);
    cairo_line_to(cr, 7, 12);
    cairo_line_to(cr, 7, 2);
    cairo_line_to(cr, 15, 2);
    cairo_line_to(cr, 15, 12);
    cairo_line_to(cr, 20, 12);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x2a1a06));
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 24);
    AddStop(p, 0, kLanternHot);
    AddStop(p, 1, kLantern);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
}

// ---- HUD ----------------------------------------------------------------------------------

// A dark lacquer plate with a brass edge, for a number or a label.
void Plaque(cairo_t* cr, double x, double y, double w, double h, double r)
{
    RecessedSlot(cr, x, y, w, h, r, Colour::Hex(0x0c0b22), Colour::Hex(0x1c1a44));
}

// A round well sunk into the panel (clock and wheel housings).
void RoundWell(cairo_t* cr, double cx, double cy, double r, double alpha)
{
    auto shape = [&](double dx, double dy) { CirclePath(cr, cx + dx, cy + dy, r); };
    shape(0, 0);
    SetColour(cr, Colour::Hex(0x07071c, alpha));
    cairo_fill(cr);
    InsetShadow(cr, shape, 2, 5, Colour::Hex(0x000002, 0.7));
    shape(0, 0);
    BrassRail(cr, 3);
}

// The velvet of the side panels: indigo with a faint diamond damask.
void PanelCloth(cairo_t* cr, double w, double h, uint32_t seed)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(p, 0, Colour::Hex(0x1a1a44));
    AddStop(p, 0.5, Colour::Hex(0x16153a));
    AddStop(p, 1, Colour::Hex(0x100f2c));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Colour::Hex(0x6a60b0, 0.07));
    for (double d = -h; d < w + h; d += 18) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    cairo_stroke(cr);
    Rng rng(seed);
    for (int i = 0; i < 60; ++i) {
        SetColour(cr, Colour::Hex(0xa090ff, 0.05 + 0.05 * rng.Unit()));
        CirclePath(cr, rng.Unit() * w, rng.Unit() * h, 0.8 + rng.Unit());
        cairo_fill(cr);
    }
}

Canvas LeftPanel()
{
    const int W = 200, H = 600;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // The column's outline: a straight left side, the right side curving in to make room
    // for the board frame.
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 176, 0);
        cairo_curve_to(cr, 186, 0, 186, 10, 186, 20);
        cairo_line_to(cr, 186, 580);
        cairo_curve_to(cr, 186, 590, 176, 600, 166, 600);
        cairo_line_to(cr, 0, 600);
        cairo_close_path(cr);
    };
    outline();
    cairo_save(cr);
    cairo_clip(cr);
    PanelCloth(cr, W, H, 11);
    cairo_restore(cr);
    outline();
    BrassRail(cr, 3);
    // Score plaque.
    Plaque(cr, 12, 6, 126, 32, 8);
    // Level plaque.
    Plaque(cr, 14, 48, 118, 24, 6);
    // Goal plaque with a gold ring for the goal tiles.
    Plaque(cr, 22, 194, 112, 28, 8);
    RoundedRect(cr, 28, 200, 16, 16, 4);
    SetColour(cr, Colour::Hex(0x5a3a08));
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    SetColour(cr, Colour::Hex(0xf2c040));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The hook beam for the pendulums.
    RoundedRect(cr, 120, 186, 50, 8, 3);
    BrassFill(cr, 0, 186, 0, 194);
    // The combo tube: a glass well with brass caps and ticks.
    RecessedSlot(cr, 3, 238, 51, 206, 10, Colour::Hex(0x040414, 0.95), Colour::Hex(0x0a0a22, 0.95), 3);
    for (int i = 1; i < 10; ++i) {
        const double y = 436 - i * 19.0;
        cairo_move_to(cr, 54, y);
        cairo_line_to(cr, i % 5 == 0 ? 66 : 61, y);
    }
    SetColour(cr, kBrass);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A carved moon and stars on the free part of the column.
    SoftDot(cr, 122, 338, 46, Colour::Hex(0x4a4ab0, 0.25));
    Crescent(cr, 122, 330, 26, Colour::Hex(0xd8c890, 0.55));
    StarField(cr, 76, 280, 100, 110, 14, 5, 0.8);
    // Housing of the power wheel.
    RoundWell(cr, 78, 522, 72, 0.85);
    MaterialGrain(c, 0.30, 13);
    return c;
}

Canvas RightPanel()
{
    const int W = 216, H = 600, X = 584;  // art x 0 is screen x 584
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, W, 0);
        cairo_line_to(cr, 34, 0);
        cairo_curve_to(cr, 24, 0, 14, 10, 14, 20);
        cairo_line_to(cr, 14, 580);
        cairo_curve_to(cr, 14, 590, 24, 600, 34, 600);
        cairo_line_to(cr, W, 600);
        cairo_close_path(cr);
    };
    outline();
    cairo_save(cr);
    cairo_clip(cr);
    PanelCloth(cr, W, H, 12);
    cairo_restore(cr);
    outline();
    BrassRail(cr, 3);
    // Clock housing round the dial at (735, 88).
    RoundWell(cr, 735 - X, 88, 60, 0.9);
    // The hook of the goal lantern (695, 403), hanging from a bracket.
    cairo_move_to(cr, 780 - X, 372);
    cairo_curve_to(cr, 770 - X, 372, 724 - X, 370, 724 - X, 392);
    BrassRail(cr, 3);
    cairo_move_to(cr, 780 - X, 352);
    cairo_line_to(cr, 780 - X, 392);
    BrassRail(cr, 4);
    // A carved night sky with the owl keeping watch on its perch.
    StarField(cr, 40, 168, 170, 170, 22, 9, 0.9);
    Crescent(cr, 650 - X, 200, 14, Colour::Hex(0xd8c890, 0.6));
    cairo_move_to(cr, 690 - X, 318);
    cairo_line_to(cr, 782 - X, 318);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Colour::Hex(0x3a2414));
    cairo_stroke(cr);
    Owl(cr, 736 - X, 282, 64, 1.0);
    // The menu plate (hover area 675, 563, 117 x 30).
    Plaque(cr, 675 - X, 562, 117, 32, 10);
    MaterialGrain(c, 0.30, 14);
    return c;
}

Canvas HookMount()
{
    Canvas c(24, 20);
    cairo_t* cr = c.cr();
    CirclePath(cr, 12, 8, 6);
    BrassFill(cr, 6, 2, 18, 14);
    Rivet(cr, 12, 8, 2.5);
    return c;
}

// A pendulum hanging from (w/2, 0): a chain and a crystal bob.
Canvas Pendulum(const Colour& gem)
{
    Canvas c(20, 76);
    cairo_t* cr = c.cr();
    cairo_set_line_width(cr, 1.4);
    for (double y = 2; y < 52; y += 5) {
        cairo_save(cr);
        cairo_translate(cr, 10, y);
        cairo_scale(cr, 0.7, 1.3);
        cairo_arc(cr, 0, 0, 1.8, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, kBrass);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 10, 52);
    cairo_line_to(cr, 17, 62);
    cairo_line_to(cr, 10, 75);
    cairo_line_to(cr, 3, 62);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(3, 52, 17, 75);
    AddStop(p, 0, gem.Lighter(0.6));
    AddStop(p, 0.5, gem);
    AddStop(p, 1, gem.Darker(0.5));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, kBrassDark);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    SoftDot(cr, 8, 60, 3, Colour::Hex(0xffffff, 0.8));
    return c;
}

Canvas GoalLantern()
{
    // A jar lantern whose glass holds the goal lights; the glass is left clear.
    Canvas c(58, 100);
    cairo_t* cr = c.cr();
    // Roof.
    cairo_move_to(cr, 29, 0);
    cairo_line_to(cr, 56, 20);
    cairo_line_to(cr, 2, 20);
    cairo_close_path(cr);
    BrassFill(cr, 0, 0, 0, 20);
    RoundedRect(cr, 0, 18, 58, 6, 2);
    BrassFill(cr, 0, 18, 0, 24);
    // Glass: faint tint and streaks of reflection.
    cairo_rectangle(cr, 4, 24, 50, 54);
    SetColour(cr, Colour::Hex(0x9090ff, 0.10));
    cairo_fill(cr);
    cairo_move_to(cr, 10, 28);
    cairo_line_to(cr, 14, 28);
    cairo_line_to(cr, 10, 74);
    cairo_line_to(cr, 7, 74);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0xffffff, 0.22));
    cairo_fill(cr);
    // Posts.
    for (double x : {3.0, 53.0}) {
        cairo_rectangle(cr, x, 22, 2.5, 58);
        BrassFill(cr, x, 0, x + 2.5, 0);
    }
    // Base.
    RoundedRect(cr, 0, 77, 58, 8, 2);
    BrassFill(cr, 0, 77, 0, 85);
    cairo_move_to(cr, 8, 85);
    cairo_line_to(cr, 50, 85);
    cairo_line_to(cr, 40, 98);
    cairo_line_to(cr, 18, 98);
    cairo_close_path(cr);
    BrassFill(cr, 0, 85, 0, 98);
    return c;
}

Canvas ClockDial(bool running)
{
    const int S = 112;
    const double C = S / 2.0;
    Canvas c(S, S);
    cairo_t* cr = c.cr();
    // Brass ring with hour marks.
    CirclePath(cr, C, C, 54);
    cairo_pattern_t* ring = BrassPattern(0, 0, S, S);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    CirclePath(cr, C, C, 43);
    SetColour(cr, Colour::Hex(0x2a1a08));
    cairo_fill(cr);
    // Face.
    CirclePath(cr, C, C, 41.5);
    cairo_pattern_t* face = cairo_pattern_create_radial(C - 10, C - 12, 4, C, C, 42);
    AddStop(face, 0, Colour::Hex(0x2c2c60));
    AddStop(face, 1, Colour::Hex(0x0a0a22));
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        const double r0 = i % 3 == 0 ? 44 : 46.5;
        cairo_move_to(cr, C + r0 * std::cos(a), C + r0 * std::sin(a));
        cairo_line_to(cr, C + 52 * std::cos(a), C + 52 * std::sin(a));
    }
    cairo_set_line_width(cr, 2);
    SetColour(cr, kBrassDark);
    cairo_stroke(cr);
    if (!running) {
        // No clock runs: the moon rests in the dial.
        Crescent(cr, C - 3, C + 2, 24, Colour::Hex(0xf0e2b0));
        StarField(cr, C - 30, C - 30, 60, 60, 10, 21, 1);
        Twinkle(cr, C + 18, C - 16, 7, Colour::Hex(0xffffff));
    } else {
        for (int i = 0; i < 60; ++i) {
            const double a = i * M_PI / 30;
            CirclePath(cr, C + 38 * std::cos(a), C + 38 * std::sin(a), i % 5 == 0 ? 1.4 : 0.6);
        }
        SetColour(cr, Colour::Hex(0xc8c0ff, 0.5));
        cairo_fill(cr);
    }
    return c;
}

Canvas ClockHand()
{
    Canvas c(48, 10);
    cairo_t* cr = c.cr();
    // Pivot at (7, 5): a counterweight behind, the pointer along +x.
    cairo_move_to(cr, 1, 5);
    cairo_line_to(cr, 7, 1.5);
    cairo_line_to(cr, 36, 3.8);
    cairo_line_to(cr, 46, 5);
    cairo_line_to(cr, 36, 6.2);
    cairo_line_to(cr, 7, 8.5);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x2a1a06));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke_preserve(cr);
    BrassFill(cr, 0, 1, 0, 9);
    Rivet(cr, 7, 5, 3);
    return c;
}

Canvas GaugeFill()
{
    Canvas c(45, 190);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 2, 0, 41, 190, 6);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 190);
    AddStop(p, 0, Colour::Hex(0xfff2b0));
    AddStop(p, 0.3, Colour::Hex(0xffc040));
    AddStop(p, 0.7, Colour::Hex(0xf06a20));
    AddStop(p, 1, Colour::Hex(0xa02010));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Glass curvature and rising bubbles.
    cairo_rectangle(cr, 8, 0, 6, 190);
    SetColour(cr, Colour::Hex(0xffffff, 0.28));
    cairo_fill(cr);
    cairo_rectangle(cr, 34, 0, 6, 190);
    SetColour(cr, Colour::Hex(0x600000, 0.25));
    cairo_fill(cr);
    Rng rng(3);
    for (int i = 0; i < 18; ++i) {
        CirclePath(cr, rng.Range(10, 36), rng.Range(6, 184), rng.Range(1.2, 3));
        SetColour(cr, Colour::Hex(0xffffff, 0.35));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    return c;
}

Canvas GaugeGlow(int piece)
{
    const int h = piece == 1 ? 28 : (piece == 2 ? 8 : 20);
    Canvas c(57, h);
    cairo_t* cr = c.cr();
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 57, 0);
    AddStop(across, 0, Colour::Hex(0xffc060, 0));
    AddStop(across, 0.5, Colour::Hex(0xffd890, 0.65));
    AddStop(across, 1, Colour::Hex(0xffc060, 0));
    if (piece == 2) {
        cairo_rectangle(cr, 0, 0, 57, h);
        cairo_set_source(cr, across);
        cairo_fill(cr);
    } else {
        SoftDot(cr, 28.5, h / 2.0, piece == 1 ? 26 : 22, Colour::Hex(0xffe0a0, 0.9));
        if (piece == 1)
            Twinkle(cr, 28.5, h / 2.0, 14, Colour::Hex(0xffffff, 0.9));
    }
    cairo_pattern_destroy(across);
    return c;
}

// ---- power wheel --------------------------------------------------------------------------

Canvas WheelBase()
{
    Canvas c(76, 76);
    cairo_t* cr = c.cr();
    CirclePath(cr, 38, 38, 36);
    cairo_pattern_t* p = cairo_pattern_create_radial(30, 28, 4, 38, 38, 36);
    AddStop(p, 0, Colour::Hex(0x303070));
    AddStop(p, 1, Colour::Hex(0x0c0c26));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    CirclePath(cr, 38, 38, 35);
    BrassRail(cr, 2.5);
    return c;
}

Canvas WheelRing()
{
    Canvas c(112, 112);
    cairo_t* cr = c.cr();
    const double C = 56;
    cairo_new_path(cr);
    cairo_arc(cr, C, C, 52, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, C, C, 38, 2 * M_PI, 0);
    cairo_pattern_t* p = BrassPattern(0, 0, 112, 112);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Notches and runes that show the turning.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_save(cr);
        cairo_translate(cr, C, C);
        cairo_rotate(cr, a);
        if (i % 2 == 0) {
            cairo_rectangle(cr, 46, -2.5, 7, 5);
            SetColour(cr, Colour::Hex(0x3a2608));
            cairo_fill(cr);
        } else {
            StarPath(cr, 45, 0, 4, 3.5, 1.4);
            SetColour(cr, Colour::Hex(0x5a3a10));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    CirclePath(cr, C, C, 52);
    SetColour(cr, Colour::Hex(0x2a1a06));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return c;
}

Canvas Gear()
{
    Canvas c(36, 36);
    cairo_t* cr = c.cr();
    const double C = 18;
    cairo_new_path(cr);
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        const double r = (i % 2 == 0) ? 17 : 13;
        const double a0 = a - M_PI / 26, a1 = a + M_PI / 26;
        cairo_line_to(cr, C + r * std::cos(a0), C + r * std::sin(a0));
        cairo_line_to(cr, C + r * std::cos(a1), C + r * std::sin(a1));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, C, C, 5, 2 * M_PI, 0);
    cairo_pattern_t* p = BrassPattern(0, 0, 36, 36);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Colour::Hex(0x2a1a06));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return c;
}

Canvas WheelFront()
{
    Canvas c(76, 76);
    cairo_t* cr = c.cr();
    // A glass bezel round the centre image, with a highlight.
    CirclePath(cr, 38, 38, 33);
    BrassRail(cr, 3);
    cairo_new_path(cr);
    cairo_arc(cr, 38, 38, 30, M_PI * 1.1, M_PI * 1.55);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Colour::Hex(0xffffff, 0.35));
    cairo_stroke(cr);
    return c;
}

Canvas SlotIcon(int power)
{
    Canvas c(28, 28);
    icons::PowerMedallion(c.cr(), power, 14, 14, 26);
    return c;
}

Canvas SlotLock()
{
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    CirclePath(cr, 14, 14, 12.5);
    SetColour(cr, Colour::Hex(0x0a0a16, 0.65));
    cairo_fill(cr);
    Padlock(cr, 14, 13, 18, 1.0);
    return c;
}

Canvas CentreImage(int power)
{
    Canvas c(58, 58);
    icons::PowerMedallion(c.cr(), power, 29, 29, 56);
    return c;
}

// ---- effects ------------------------------------------------------------------------------

Canvas OrbCore(bool tinted)
{
    Canvas c(tinted ? 30 : 14, tinted ? 30 : 14);
    cairo_t* cr = c.cr();
    const double C = c.Width() / 2.0;
    if (tinted) {
        CirclePath(cr, C, C, 11);
        cairo_set_line_width(cr, 3);
        SetColour(cr, Colour::Hex(0xffffff, 0.8));
        cairo_stroke(cr);
        SoftDot(cr, C, C, 15, Colour::Hex(0xffffff, 0.6));
    } else
        SoftDot(cr, C, C, 7, Colour::Hex(0xffffff), 0.3);
    return c;
}

Canvas OrbHalo(int frame)
{
    Canvas c(40, 40);
    cairo_t* cr = c.cr();
    for (int k = 0; k < 4; ++k) {
        const double a = frame * M_PI / 12 + k * M_PI / 2;
        Twinkle(cr, 20 + 12 * std::cos(a), 20 + 12 * std::sin(a), 5, Colour::Hex(0xfff0c0, 0.9));
    }
    SoftDot(cr, 20, 20, 18, kLantern.WithAlpha(0.35));
    return c;
}

// One segment of a bolt, 48 long, entering and leaving at the middle of its width.
Canvas BoltSegment(int frame)
{
    Canvas c(30, 48);
    cairo_t* cr = c.cr();
    Rng rng(400 + frame);
    std::vector<std::pair<double, double>> pts = {{15, 0}};
    for (int i = 1; i < 6; ++i)
        pts.emplace_back(15 + rng.Range(-9, 9), i * 8.0);
    pts.emplace_back(15, 48);
    for (int pass = 0; pass < 3; ++pass) {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i)
            cairo_line_to(cr, pts[i].first, pts[i].second);
        const double widths[3] = {9, 4.5, 1.8};
        const Colour colours[3] = {Colour::Hex(0x4080ff, 0.35), Colour::Hex(0x9ad0ff, 0.85), Colour::Hex(0xffffff)};
        cairo_set_line_width(cr, widths[pass]);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, colours[pass]);
        cairo_stroke(cr);
    }
    // A small fork.
    const auto& from = pts[2 + frame % 3];
    cairo_move_to(cr, from.first, from.second);
    cairo_line_to(cr, from.first + rng.Range(-10, 10), from.second + rng.Range(4, 10));
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Colour::Hex(0xd8ecff, 0.8));
    cairo_stroke(cr);
    return c;
}

Canvas CatchTarget()
{
    Canvas c(36, 36);
    cairo_t* cr = c.cr();
    SoftDot(cr, 18, 18, 17, kLantern.WithAlpha(0.6));
    StarPath(cr, 18, 18, 5, 13, 6);
    cairo_pattern_t* p = cairo_pattern_create_radial(15, 14, 1, 18, 18, 13);
    AddStop(p, 0, Colour::Hex(0xfffbe8));
    AddStop(p, 1, Colour::Hex(0xf0b030));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Colour::Hex(0x6a3a06));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    CirclePath(cr, 18, 18, 16);
    SetColour(cr, Colour::Hex(0xfff0c0, 0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    return c;
}

Canvas PieTexture()
{
    // The clock pie samples one line of this texture; it is plain white so that the game's
    // green or red shows as it is.
    Canvas c(16, 16);
    cairo_set_source_rgb(c.cr(), 1, 1, 1);
    cairo_paint(c.cr());
    return c;
}

}  // namespace

SheetResult BuildBoardSheet()
{
    SpriteSheet s;
    const int tiles = s.Atlas("board-tiles.png", 3, 512, 256);
    const int atlas = s.Atlas("board-atlas.png", 2);
    const int pie = s.Picture("board-pie.png", PieTexture());
    const int light = s.Picture("board-light.png", LightSpot());
    const int hud = s.Atlas("board-hud.png", 2);

    // 0 and 5: the HUD panels.
    s.Animation(0, {s.Frame(hud, LeftPanel(), 0, 0)});
    s.Animation(5, {s.Frame(hud, RightPanel(), 216, 0)});
    // 1: the pendulum mount and the two pendulums hanging from it.
    s.Animation(1, {s.Frame(atlas, HookMount(), 12, 8), s.Frame(atlas, Pendulum(Colour::Hex(0xffb040)), 10, 0),
                    s.Frame(atlas, Pendulum(Colour::Hex(0xb080ff)), 10, 0)});
    // 2: the goal lantern over the goal lights.
    s.Animation(2, {s.Frame(atlas, GoalLantern(), 0, 0)});
    // 3: the clock: the dial framing the pie at (735, 88), the still dial, the hand.
    s.Animation(3, {s.Frame(atlas, ClockDial(true), 56 + (780 - 735), 56 + (105 - 88)),
                    s.Frame(atlas, ClockDial(false), 56 + (768 - 735), 56 + (110 - 88)),
                    s.Frame(atlas, ClockHand(), 7, 5)});
    // 4: the combo gauge.
    s.Animation(4, {s.Frame(atlas, GaugeFill(), 0, 0), s.Frame(atlas, GaugeGlow(1), 0, 14),
                    s.Frame(atlas, GaugeGlow(2), 0, 0), s.Frame(atlas, GaugeGlow(3), 0, 10)});
    // 6: the board frame, one piece per cell.
    s.Animation(6,
                {s.Frame(atlas, FrameEdge(false, true), kFrame, 0), s.Frame(atlas, FrameEdge(false, false), 0, 0),
                 s.Frame(atlas, FrameEdge(true, true), 0, kFrame), s.Frame(atlas, FrameEdge(true, false), 0, 0),
                 s.Frame(atlas, FrameCorner(true, true), kFrame, kFrame),
                 s.Frame(atlas, FrameCorner(false, true), 0, kFrame),
                 s.Frame(atlas, FrameCorner(true, false), kFrame, 0), s.Frame(atlas, FrameCorner(false, false), 0, 0)});
    // 7: the cells.
    s.Animation(7, {s.Frame(atlas, Cell(0), 0, 0), s.Frame(atlas, Cell(1), 0, 0), s.Frame(atlas, Cell(2), 0, 0)});
    // 8 to 13: the tiles, all on one texture; frame = 2 x look + lit.
    for (int kind = 0; kind < 6; ++kind) {
        std::vector<int> frames;
        for (int f = 0; f < 8; ++f) {
            Canvas tile(32, 32);
            TileArt(tile.cr(), 0, 0, 32, kind, (f & 2) != 0, (f & 4) != 0, (f & 1) != 0);
            frames.push_back(s.Frame(tiles, std::move(tile), 0, 0));
        }
        s.Animation(8 + kind, frames);
    }
    // 14: the row preview's small tiles, kind + 6 x collectible.
    {
        std::vector<int> frames;
        for (int collectible = 0; collectible < 2; ++collectible)
            for (int kind = 0; kind < 6; ++kind)
                frames.push_back(s.Frame(atlas, MiniTile(kind, collectible != 0), 0, 0));
        s.Animation(14, frames);
    }
    // 15: the light spot (its texture is used whole).
    s.Animation(15, {s.FrameOfImage(s.PictureImage(light), 64, 64)});
    // 16: the hovered group; 17: the glow over a tile.
    s.Animation(16, {s.Frame(atlas, HoverHighlight(), 0, 0)});
    {
        Canvas small(8, 8);
        SoftDot(small.cr(), 4, 4, 4, Colour::Hex(0xffffff, 0.8));
        s.Animation(17, {s.Centred(atlas, std::move(small)), s.Frame(atlas, TileGlow(), 12, 12)});
    }
    // 18: the power slots and their lock; 19: the large centre images.
    {
        std::vector<int> slots, centres;
        for (int p = 0; p < 5; ++p) {
            slots.push_back(s.Centred(atlas, SlotIcon(p)));
            centres.push_back(s.Centred(atlas, CentreImage(p)));
        }
        slots.push_back(s.Centred(atlas, SlotLock()));
        s.Animation(18, slots);
        s.Animation(19, centres);
    }
    // 20: the wheel: base, ring, gear, front.
    s.Animation(20, {s.Centred(atlas, WheelBase()), s.Centred(atlas, WheelRing()), s.Centred(atlas, Gear()),
                     s.Centred(atlas, WheelFront())});
    // 21, 22: the collect orb.
    s.Animation(21, {s.Centred(atlas, OrbCore(false)), s.Centred(atlas, OrbCore(true))});
    {
        std::vector<int> frames;
        for (int f = 0; f < 6; ++f)
            frames.push_back(s.Centred(atlas, OrbHalo(f), 6));
        s.Animation(22, frames);
    }
    // 23: the lock over a preview cell; 24: the idle hint pointer.
    s.Animation(23, {s.Frame(atlas, MiniLock(), 0, 0)});
    s.Animation(24, {s.Frame(atlas, HintPointer(), 11, 18)});
    // 25: the lightning bolt, played once: it strikes when it stops.
    {
        std::vector<int> frames;
        for (int f = 0; f < 4; ++f)
            frames.push_back(s.Frame(atlas, BoltSegment(f), 15, 0, 4));
        s.Animation(25, frames, false);
    }
    // 26: a catch target; 27: the row preview strip.
    s.Animation(26, {s.Centred(atlas, CatchTarget())});
    s.Animation(27, {s.Frame(atlas, StripPiece(0), kStripEnd, 0), s.Frame(atlas, StripPiece(1), 0, 0),
                     s.Frame(atlas, StripPiece(2), 0, 0)});
    if (pie != 2)
        throw std::logic_error("the clock pie must be the board's texture 2");
    s.FillAnimations(28, atlas);
    return Finish(s);
}

}  // namespace content
