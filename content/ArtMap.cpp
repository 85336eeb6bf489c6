// The level map: its picture (media entry 5), a parchment chart of the moor with the road of the
// hundred lanterns, and its sprite file (entry 20): the owls that fly over it, the pawn, the
// level points, the drifting mist and the pawn's glows.

#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "content/Look.h"

namespace content {

using namespace look;

namespace {

// The centre of every level's point on the map, level 0 first (the game's own table).
const int kLevelPoints[100][2] = {
    {600, 365}, {580, 353}, {565, 356}, {551, 361}, {536, 361}, {521, 365}, {501, 363}, {484, 356}, {472, 343},
    {465, 329}, {464, 316}, {472, 304}, {483, 295}, {498, 292}, {509, 287}, {521, 279}, {535, 271}, {546, 264},
    {561, 259}, {575, 260}, {585, 250}, {580, 237}, {575, 225}, {580, 216}, {585, 205}, {587, 190}, {564, 185},
    {547, 180}, {527, 187}, {514, 200}, {514, 216}, {513, 231}, {500, 241}, {484, 231}, {469, 237}, {450, 239},
    {441, 225}, {433, 210}, {417, 208}, {411, 221}, {393, 221}, {370, 219}, {351, 208}, {349, 194}, {336, 181},
    {339, 165}, {327, 154}, {312, 160}, {301, 148}, {279, 150}, {254, 155}, {261, 169}, {277, 175}, {294, 188},
    {305, 211}, {293, 228}, {295, 243}, {304, 259}, {292, 271}, {306, 282}, {320, 295}, {319, 310}, {307, 321},
    {302, 335}, {319, 340}, {317, 352}, {328, 364}, {342, 373}, {339, 386}, {323, 395}, {303, 399}, {289, 385},
    {272, 391}, {254, 389}, {232, 386}, {209, 386}, {204, 366}, {196, 354}, {195, 341}, {211, 336}, {228, 332},
    {242, 323}, {257, 314}, {243, 305}, {230, 295}, {243, 284}, {259, 279}, {261, 265}, {245, 259}, {245, 245},
    {231, 238}, {215, 241}, {214, 255}, {210, 271}, {196, 282}, {181, 286}, {166, 283}, {153, 271}, {143, 258},
    {149, 238}};

// The spots where the map's sparks rise.
const int kSparkSpots[6][2] = {{55, 259}, {36, 409}, {74, 529}, {756, 387}, {694, 524}, {730, 213}};

// The one ink colour of the chart, used through InkStroke and directly for lettering, compass
// points and chapter rings, with the opacity varied at each use.
const Colour kSepia = Colour::Hex(0x4a3018);

// Strokes the current path and so consumes it; shapes that need a fill must call
// cairo_fill_preserve first. Width, colour and round ends stay set in the context afterwards. The
// dash pattern is left alone, which is what lets the road reuse this for its dashed line.
void InkStroke(cairo_t* cr, double width, double alpha = 0.85)
{
    SetColour(cr, kSepia.WithAlpha(alpha));
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A small inked tree: a trunk and a round crown.
void InkTree(cairo_t* cr, double x, double y, double s, Rng& rng)
{
    // The point (x, y) is the foot of the trunk. With s = 10 the crown is centred 9 above it with
    // radius 5.5, so its lower edge is 3.5 above the foot and the trunk, starting 4 above,
    // overlaps it without a gap.
    CirclePath(cr, x, y - s * 0.9, s * 0.55);
    SetColour(cr, Colour::Hex(0x6a7a48, 0.55));
    cairo_fill_preserve(cr);
    InkStroke(cr, 1);
    // Short leaf curls, kept to the upper part of the crown because y grows downward and the
    // angles are negative. Each is stroked on its own, since cairo_arc would otherwise draw a line
    // joining it to the last one. Every tree takes three values from rng here.
    for (int k = 0; k < 3; ++k) {
        const double a = rng.Range(-2.6, -0.5);
        cairo_arc(cr, x + s * 0.2 * std::cos(a), y - s * 0.9 + s * 0.2 * std::sin(a), s * 0.18, a, a + 1.5);
        InkStroke(cr, 0.7, 0.5);
    }
    cairo_move_to(cr, x, y - s * 0.4);
    cairo_line_to(cr, x, y);
    InkStroke(cr, 1.4);
}

// A pine with its foot at (x, y) and its tip 1.6 s above. It takes no random values, unlike
// InkTree, so a pine and a tree move the caller's random sequence on by different amounts.
void InkPine(cairo_t* cr, double x, double y, double s)
{
    cairo_move_to(cr, x, y - s * 1.6);
    cairo_line_to(cr, x + s * 0.5, y - s * 0.3);
    cairo_line_to(cr, x - s * 0.5, y - s * 0.3);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x4a6040, 0.6));
    cairo_fill_preserve(cr);
    InkStroke(cr, 1);
    cairo_move_to(cr, x, y - s * 0.3);
    cairo_line_to(cr, x, y);
    InkStroke(cr, 1.2);
}

// (x, y) is the middle of the hill's base. Both control points lie h above it, so the curve itself
// peaks at only three quarters of h: a hill of height 20 rises 15. The outline is left open at the
// bottom and never filled, so whatever was drawn before shows through.
void InkHill(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_move_to(cr, x - w / 2, y);
    cairo_curve_to(cr, x - w / 4, y - h, x + w / 4, y - h, x + w / 2, y);
    InkStroke(cr, 1.3);
    // Three shading ticks down the right flank. The first starts 0.13 w right of the middle and
    // 0.63 h up, the third 0.29 w right and 0.39 h up, which follows the falling slope. They
    // gather in one path for a single fainter stroke.
    for (int k = 1; k <= 3; ++k) {
        const double hx = x + w * (0.05 + 0.08 * k);
        cairo_move_to(cr, hx, y - h * (0.75 - 0.12 * k));
        cairo_line_to(cr, hx - w * 0.05, y - h * (0.55 - 0.12 * k));
    }
    InkStroke(cr, 0.8, 0.5);
}

// (x, y) is the middle of the base and s the width of the walls. The roof starts 0.05 s below the
// wall tops, hiding the joint, and overhangs 0.12 s on each side.
void Cottage(cairo_t* cr, double x, double y, double s, bool lit)
{
    cairo_rectangle(cr, x - s * 0.5, y - s * 0.6, s, s * 0.6);
    SetColour(cr, Colour::Hex(0xc8a878, 0.8));
    cairo_fill_preserve(cr);
    InkStroke(cr, 1);
    cairo_move_to(cr, x - s * 0.62, y - s * 0.55);
    cairo_line_to(cr, x, y - s * 1.05);
    cairo_line_to(cr, x + s * 0.62, y - s * 0.55);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x8a5a3a, 0.8));
    cairo_fill_preserve(cr);
    InkStroke(cr, 1);
    cairo_rectangle(cr, x - s * 0.15, y - s * 0.42, s * 0.3, s * 0.25);
    SetColour(cr, lit ? Colour::Hex(0xffc050) : Colour::Hex(0x3a2a1a));
    cairo_fill(cr);
    // The glow comes last and is wider than the house, so it tints walls, roof and the ground
    // around them.
    if (lit)
        SoftDot(cr, x, y - s * 0.3, s * 0.9, Colour::Hex(0xffc050, 0.35));
}

void Compass(cairo_t* cr, double cx, double cy, double r)
{
    CirclePath(cr, cx, cy, r);
    InkStroke(cr, 1.2);
    CirclePath(cr, cx, cy, r * 0.8);
    InkStroke(cr, 0.7, 0.6);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 - M_PI / 2;
        // Even points are the four main directions and odd ones the diagonals. With r = 28 the
        // main points reach 32.2, past the outer ring, while the diagonals stop at 16.8, inside
        // the inner ring at 22.4. Subtracting a quarter turn from the angle puts i = 0 straight
        // up.
        const double len = i % 2 == 0 ? r * 1.15 : r * 0.6;
        cairo_move_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
        cairo_line_to(cr, cx + r * 0.16 * std::cos(a + M_PI / 2), cy + r * 0.16 * std::sin(a + M_PI / 2));
        cairo_line_to(cr, cx + r * 0.16 * std::cos(a - M_PI / 2), cy + r * 0.16 * std::sin(a - M_PI / 2));
        cairo_close_path(cr);
        SetColour(cr, i == 0 ? Colour::Hex(0xa83a20, 0.85) : kSepia.WithAlpha(i % 2 == 0 ? 0.7 : 0.4));
        cairo_fill(cr);
    }
    SetFont(cr, Face::SerifBold, r * 0.5);
    CentredTextPath(cr, "N", cx, cy - r * 1.25);
    SetColour(cr, kSepia.WithAlpha(0.85));
    cairo_fill(cr);
}

// The road through the points: a smooth curve (Catmull-Rom through the points).
void RoadPath(cairo_t* cr)
{
    // Only builds the path; the caller strokes it. The path must be empty beforehand, or the
    // leftovers are stroked along with the road. The limits 99 and 98 below follow from the
    // table's hundred points and must change with its length.
    cairo_move_to(cr, kLevelPoints[0][0], kLevelPoints[0][1]);
    for (int i = 0; i < 99; ++i) {
        // Each segment runs from b to c and takes its direction from the neighbours a and d. The
        // ends have no outer neighbour, so the clamps repeat the end point: a = b for the first
        // segment and d = c for the last.
        const int a = std::max(0, i - 1), b = i, c = i + 1, d = std::min(99, i + 2);
        // The handles are a sixth of the line between a point's two neighbours, so they lie
        // opposite each other and the road has no kink. At level 1, (580, 353), the outgoing
        // handle is (574.2, 351.5) and the incoming one (585.8, 354.5). Dividing by 6.0 keeps the
        // fractions that integer division would drop.
        const double x1 = kLevelPoints[b][0] + (kLevelPoints[c][0] - kLevelPoints[a][0]) / 6.0;
        const double y1 = kLevelPoints[b][1] + (kLevelPoints[c][1] - kLevelPoints[a][1]) / 6.0;
        const double x2 = kLevelPoints[c][0] - (kLevelPoints[d][0] - kLevelPoints[b][0]) / 6.0;
        const double y2 = kLevelPoints[c][1] - (kLevelPoints[d][1] - kLevelPoints[b][1]) / 6.0;
        cairo_curve_to(cr, x1, y1, x2, y2, kLevelPoints[c][0], kLevelPoints[c][1]);
    }
}

// ---- sprites ------------------------------------------------------------------------------

// An owl seen from above, flying toward -y; `phase` in [0, 1) round the wing beat.
Canvas FlyingOwl(double phase)
{
    Canvas c(128, 128);
    cairo_t* cr = c.cr();
    const double cx = 64, cy = 64;
    const double beat = std::cos(phase * 2 * M_PI);  // 1 wings out, -1 wings folded down
    // The wing reach runs from 60 at phase 0 to 32 at phase 0.5, so the tips, at most 60 from the
    // centre at 64, stay inside the canvas. The lift is a quarter beat out of step: it is 10 at
    // phase 0.25 and -10 at 0.75, so the tips travel round a loop instead of retracing one line.
    const double span = 46 + 14 * beat;
    const double lift = 10 * std::sin(phase * 2 * M_PI);
    for (int side : {-1, 1}) {
        // Leading edge out to the tip, primaries fanning at the tip, a smooth trailing edge.
        const double tipX = cx + side * span, tipY = cy - 4 - lift;
        cairo_move_to(cr, cx + side * 8, cy - 12);
        cairo_curve_to(cr, cx + side * span * 0.35, cy - 26 - lift * 0.6, cx + side * span * 0.75, cy - 22 - lift, tipX,
                       tipY);
        // Four scallops walk inward from the tip, 6.5 across and 2.5 down each time. They are part
        // of one continuous outline, so their order matters; the last ends 24.5 in from the tip,
        // where the trailing edge takes over.
        for (int k = 0; k < 4; ++k) {
            const double fx = tipX - side * k * 6.5, fy = tipY + 3 + k * 2.5;
            cairo_curve_to(cr, fx + side * 2, fy + 7, fx - side * 4, fy + 9, fx - side * 5, fy + 4);
        }
        cairo_curve_to(cr, cx + side * span * 0.5, cy + 8 - lift * 0.2, cx + side * span * 0.25, cy + 12, cx + side * 8,
                       cy + 10);
        cairo_close_path(cr);
        // The gradient ends at the current reach, so the pale tip stays at the tip as the wing
        // shortens. The context keeps its own reference to the pattern once it is set as the
        // source, which is why it can be destroyed straight after the fill.
        cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - 20, cx + side * span, cy);
        AddStop(p, 0, Colour::Hex(0x7a5a3a));
        AddStop(p, 0.7, Colour::Hex(0xb89670));
        AddStop(p, 1, Colour::Hex(0xe0cca8));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, Colour::Hex(0x3a2616));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Bars across the wing.
        cairo_set_line_width(cr, 1.2);
        SetColour(cr, Colour::Hex(0x4a3020, 0.55));
        for (int k = 1; k <= 3; ++k) {
            const double t = k / 4.0;
            // Bars stand at a quarter, half and three quarters of the way out. Weighting lift by t
            // raises the outer bars more than the inner ones, so they follow the tilted wing. At
            // full reach the middle bar starts 34 from the centre line.
            const double x0 = cx + side * (8 + (span - 8) * t);
            cairo_move_to(cr, x0, cy - 16 - lift * t + 4);
            cairo_line_to(cr, x0 - side * 4, cy + 6 - lift * t * 0.4);
        }
        cairo_stroke(cr);
    }
    // Body and tail.
    cairo_move_to(cr, cx, cy - 30);
    // The body is painted after both wings so that it covers their roots, 8 to either side of the
    // centre. The outline goes down the right side and back up the left as a mirror image.
    cairo_curve_to(cr, cx + 14, cy - 28, cx + 14, cy + 10, cx + 8, cy + 22);
    cairo_line_to(cr, cx + 12, cy + 36);
    cairo_line_to(cr, cx, cy + 32);
    cairo_line_to(cr, cx - 12, cy + 36);
    cairo_line_to(cr, cx - 8, cy + 22);
    cairo_curve_to(cr, cx - 14, cy + 10, cx - 14, cy - 28, cx, cy - 30);
    cairo_close_path(cr);
    // With both ends at the same y the gradient runs straight across, lightest along the spine,
    // which makes the body look round.
    cairo_pattern_t* body = cairo_pattern_create_linear(cx - 12, 0, cx + 12, 0);
    AddStop(body, 0, Colour::Hex(0x6a4a30));
    AddStop(body, 0.5, Colour::Hex(0xb08a62));
    AddStop(body, 1, Colour::Hex(0x6a4a30));
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    SetColour(cr, Colour::Hex(0x3a2616));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Head with ear tufts.
    CirclePath(cr, cx, cy - 30, 11);
    SetColour(cr, Colour::Hex(0x9a7650));
    cairo_fill_preserve(cr);
    SetColour(cr, Colour::Hex(0x3a2616));
    // The outline width is still the 1.5 set for the body.
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 5, cy - 39);
        cairo_line_to(cr, cx + side * 9, cy - 46);
        cairo_line_to(cr, cx + side * 10, cy - 36);
        cairo_close_path(cr);
        SetColour(cr, Colour::Hex(0x5a3c26));
        cairo_fill(cr);
    }
    return c;
}

// A higher flicker strengthens the halo, from opacity 0.35 at 0 to 0.45 at 1, and is passed on to
// the lantern as well. The halo is painted first so that it lies behind.
Canvas Pawn(double flicker)
{
    Canvas c(40, 56);
    SoftDot(c.cr(), 20, 30, 20, kLantern.WithAlpha(0.35 + 0.1 * flicker));
    c.Paint(Lantern(30, 46, 1.0, flicker, false), 5, 6);
    return c;
}

// A look below zero gives the dull stone-coloured point; 0 to 3 pick a colour from kWon, so look
// must stay below 4. Chapter points are larger and gain a ring with eight spokes.
Canvas LevelPoint(int look, bool chapter)
{
    const int size = chapter ? 26 : 16;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double C = size / 2.0, r = chapter ? 8.5 : 5.5;
    static const uint32_t kWon[4] = {0xffc040, 0x60d060, 0x60a8ff, 0xc070f0};
    if (chapter) {
        CirclePath(cr, C, C, r + 3.5);
        SetColour(cr, kSepia.WithAlpha(0.9));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            cairo_move_to(cr, C + (r + 3.5) * std::cos(a), C + (r + 3.5) * std::sin(a));
            cairo_line_to(cr, C + (r + 6) * std::cos(a), C + (r + 6) * std::sin(a));
        }
        // Strokes all eight spokes at once with the colour and width left from the ring.
        cairo_stroke(cr);
    }
    CirclePath(cr, C, C, r);
    if (look < 0) {
        // The inner circle is shifted up and to the left, which places the highlight there and
        // makes the flat disc read as a bead.
        cairo_pattern_t* p = cairo_pattern_create_radial(C - r * 0.3, C - r * 0.3, 0.5, C, C, r);
        AddStop(p, 0, Colour::Hex(0x9a8a78));
        AddStop(p, 1, Colour::Hex(0x3a3028));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, Colour::Hex(0x1a120a));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    } else {
        const Colour g = Colour::Hex(kWon[look]);
        SoftDot(cr, C, C, C, g.WithAlpha(0.6));
        // The disc is traced again after the glow, so the fill and outline below do not depend on
        // what was done with the earlier path.
        CirclePath(cr, C, C, r);
        cairo_pattern_t* p = cairo_pattern_create_radial(C - r * 0.3, C - r * 0.35, 0.5, C, C, r);
        AddStop(p, 0, Colour::Hex(0xffffff));
        AddStop(p, 0.5, g);
        AddStop(p, 1, g.Darker(0.5));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, g.Darker(0.75));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    return c;
}

// The seed alone decides the shape, so the same number gives the same cloud on each build.
Canvas Cloud(uint64_t seed)
{
    Canvas c(240, 100);
    cairo_t* cr = c.cr();
    Rng rng(seed);
    for (int i = 0; i < 12; ++i) {
        // These ranges keep the puffs between 20 and 220 across and 10 and 92 down, inside the 240
        // by 100 canvas with some margin for the blur. Overlaps build up density: one puff covers
        // 28 percent, two together about 48.
        const double x = rng.Range(50, 190), y = rng.Range(40, 62);
        SetColour(cr, Colour::Hex(0xffffff, 0.28));
        CirclePath(cr, x, y, rng.Range(16, 30));
        cairo_fill(cr);
    }
    Blur(c, 14);
    return c;
}

// Ten wedges, each 0.18 radians wide and 36 degrees apart, go into one path and are filled
// together. The gradient reaches zero opacity at radius 46, exactly where the wedges end, so their
// outer edge does not show.
Canvas Rays()
{
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5;
        cairo_move_to(cr, 48, 48);
        cairo_arc(cr, 48, 48, 46, a - 0.09, a + 0.09);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(48, 48, 0, 48, 48, 46);
    AddStop(p, 0, Colour::Hex(0xfff0c0, 0.8));
    AddStop(p, 1, Colour::Hex(0xffc060, 0.0));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
}

Canvas GlowRing()
{
    Canvas c(72, 72);
    cairo_t* cr = c.cr();
    CirclePath(cr, 36, 36, 24);
    cairo_set_line_width(cr, 6);
    SetColour(cr, Colour::Hex(0xffe0a0, 0.8));
    cairo_stroke(cr);
    Blur(c, 6);
    // Added after the blur, so only the ring, which covers radius 21 to 27, is softened by it.
    SoftDot(cr, 36, 36, 30, Colour::Hex(0xffd080, 0.35));
    return c;
}

}  // namespace

// Everything is painted back to front, so moving a block changes what covers what. All scattered
// items share one generator with a fixed seed, which makes the picture repeatable; adding or
// removing a single random draw shifts everything scattered after it.
Canvas MapPicture()
{
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    // Parchment with stains, darkened and burnt toward the edges.
    c.Flush();
    for (int y = 0; y < 600; ++y) {
        uint32_t* row = c.Row(y);
        for (int x = 0; x < 800; ++x) {
            const double n = Fbm(x / 140.0, y / 140.0, 501, 5);
            const double f = Fbm(x / 18.0, y / 18.0, 502, 2);
            // The broad noise makes stains and the fine noise adds mottling around a base of 0.86.
            // When both are 0.5 the pixel becomes red 203, green 184, blue 144. Full opacity means
            // no premultiplying is needed.
            const double v = 0.86 + 0.16 * (n - 0.5) + 0.05 * (f - 0.5);
            const double r = std::clamp(0.93 * v, 0.0, 1.0), g = std::clamp(0.84 * v, 0.0, 1.0),
                         b = std::clamp(0.66 * v, 0.0, 1.0);
            row[x] = 0xFF000000u | (static_cast<uint32_t>(r * 255) << 16) | (static_cast<uint32_t>(g * 255) << 8) |
                     static_cast<uint32_t>(b * 255);
        }
    }
    // Pixels were written behind Cairo's back, so the surface has to be flushed before the loop
    // and marked dirty after it, before any further drawing.
    c.MarkDirty();
    Rng rng(7);

    // Washes of colour under the four chapters' lands.
    auto wash = [&](double x, double y, double rx, double ry, const Colour& c) {
        // A round dot of radius 100 is stretched into an ellipse with half-axes rx and ry. The
        // save and restore keep the scaling from leaking into later drawing. Inside this lambda c
        // is the colour and hides the canvas of the same name.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx / 100.0, ry / 100.0);
        SoftDot(cr, 0, 0, 100, c, 0.2);
        cairo_restore(cr);
    };
    wash(560, 320, 150, 110, Colour::Hex(0xa070a0, 0.28));  // the heather of the first chapter
    wash(440, 130, 220, 80, Colour::Hex(0x708850, 0.30));   // the wood of the second
    wash(330, 300, 110, 120, Colour::Hex(0x7090a8, 0.26));  // the tarn of the third
    wash(180, 290, 110, 120, Colour::Hex(0x907060, 0.26));  // the tower's land of the fourth

    // The tarn in the middle of the third chapter and streams.
    cairo_save(cr);
    // The squash applies only while the circle is traced. The path survives cairo_restore, so the
    // ink line is stroked unscaled and keeps an even width round the ellipse, which is 36 by about
    // 22.
    cairo_translate(cr, 372, 300);
    cairo_scale(cr, 1.0, 0.62);
    CirclePath(cr, 0, 0, 36);
    cairo_restore(cr);
    SetColour(cr, Colour::Hex(0x6a90a0, 0.45));
    cairo_fill_preserve(cr);
    InkStroke(cr, 1.4);
    // The stream leaves from the tarn's right edge, 372 + 36 = 408. The same path is stroked
    // twice: a wide watery band, then a thin ink line down its middle.
    cairo_move_to(cr, 408, 300);
    cairo_curve_to(cr, 450, 320, 420, 420, 470, 470);
    cairo_curve_to(cr, 520, 520, 610, 500, 660, 590);
    SetColour(cr, Colour::Hex(0x6a90a0, 0.35));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    InkStroke(cr, 1.1, 0.6);
    // Marsh pools and cottages at the spark spots.
    for (int i = 0; i < 3; ++i) {
        // The first three spots get pools with reeds, the last three a pair of cottages each, so
        // the order of kSparkSpots matters.
        const double x = kSparkSpots[i][0], y = kSparkSpots[i][1];
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.5);
        CirclePath(cr, 0, 0, 22);
        cairo_restore(cr);
        SetColour(cr, Colour::Hex(0x6a90a0, 0.4));
        cairo_fill_preserve(cr);
        InkStroke(cr, 1);
        for (int k = 0; k < 6; ++k) {
            const double rx = x + rng.Range(-26, 26), ry = y + rng.Range(-6, 8);
            cairo_move_to(cr, rx, ry);
            cairo_line_to(cr, rx + rng.Range(-2, 2), ry - rng.Range(6, 12));
        }
        InkStroke(cr, 0.9, 0.7);
    }
    for (int i = 3; i < 6; ++i) {
        Cottage(cr, kSparkSpots[i][0] - 12, kSparkSpots[i][1] + 8, 18, true);
        Cottage(cr, kSparkSpots[i][0] + 14, kSparkSpots[i][1] + 14, 14, true);
    }
    // Hills round the edges, woods in the north, heather in the east.
    for (int i = 0; i < 22; ++i) {
        // Places that fail the tests are dropped and not tried again, so 22 is an upper limit on
        // these hills. Size is drawn only for accepted ones.
        const double x = rng.Range(20, 780), y = rng.Range(60, 560);
        bool nearRoad = false;
        for (const auto& p : kLevelPoints)
            nearRoad |= std::hypot(p[0] - x, p[1] - y) < 40;
        // The two boxes surround the names "Keeper's Tower" and "Heather Reach" written later.
        // They are repeated in the moor loop below, so moving a name means changing both places.
        const bool nearLabel = (x > 50 && x < 190 && y > 120 && y < 160) || (x > 470 && x < 660 && y > 405 && y < 450);
        if (!nearRoad && !nearLabel && (x < 120 || x > 640 || y < 120 || y > 430))
            InkHill(cr, x, y, rng.Range(50, 90), rng.Range(18, 30));
    }
    for (int i = 0; i < 70; ++i) {
        // The wood uses the same drop-if-near test with a smaller clearance of 18, so trees can
        // stand closer to the road than hills.
        const double x = rng.Range(260, 620), y = rng.Range(100, 178);
        bool nearRoad = false;
        for (const auto& p : kLevelPoints)
            nearRoad |= std::hypot(p[0] - x, p[1] - y) < 18;
        if (!nearRoad) {
            if (rng.Unit() < 0.5)
                InkPine(cr, x, y, rng.Range(6, 9));
            else
                InkTree(cr, x, y, rng.Range(7, 10), rng);
        }
    }
    for (int i = 0; i < 60; ++i) {
        const double x = rng.Range(430, 660), y = rng.Range(270, 420);
        bool nearRoad = false;
        for (const auto& p : kLevelPoints)
            nearRoad |= std::hypot(p[0] - x, p[1] - y) < 14;
        if (!nearRoad) {
            // A small tent of two strokes with a blossom dot at its tip.
            cairo_move_to(cr, x - 3, y);
            cairo_line_to(cr, x, y - 4);
            cairo_line_to(cr, x + 3, y);
            InkStroke(cr, 0.8, 0.5);
            SetColour(cr, Colour::Hex(0xa05a9a, 0.45));
            CirclePath(cr, x, y - 4.5, 1.5);
            cairo_fill(cr);
        }
    }
    // Grass, stones and copses over the open moor.
    for (int i = 0; i < 260; ++i) {
        const double x = rng.Range(30, 770), y = rng.Range(60, 575);
        bool clear = true;
        for (const auto& p : kLevelPoints)
            clear &= std::hypot(p[0] - x, p[1] - y) > 16;
        clear &= !(x > 280 && x < 520 && y < 60);
        clear &= !(x > 470 && x < 660 && y > 405 && y < 450) && !(x > 50 && x < 190 && y > 120 && y < 160);
        // Keeps the corner free for the compass, centred at (730, 110).
        clear &= !(x > 690 && y > 70 && y < 150);
        if (!clear)
            continue;
        // Of the clear places, about six in ten become grass and two in ten stones. The rest
        // become trees only in the south or the far west, and elsewhere stay empty.
        const double kind = rng.Unit();
        if (kind < 0.6) {
            cairo_move_to(cr, x - 3, y);
            cairo_line_to(cr, x - 1, y - 4);
            cairo_move_to(cr, x + 1, y);
            cairo_line_to(cr, x + 3, y - 5);
            InkStroke(cr, 0.7, 0.45);
        } else if (kind < 0.8) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1.4, 0.8);
            CirclePath(cr, 0, 0, 2.2);
            cairo_restore(cr);
            SetColour(cr, Colour::Hex(0x9a8a70, 0.6));
            cairo_fill_preserve(cr);
            InkStroke(cr, 0.6, 0.6);
        } else if (y > 420 || x < 140)
            InkTree(cr, x, y, rng.Range(5, 7), rng);
    }
    // This row is drawn without a road test: its bases lie at y 500 or lower on the picture, while
    // no level point goes beyond 399.
    for (int i = 0; i < 6; ++i)
        InkHill(cr, 120 + i * 95 + rng.Range(-20, 20), 520 + rng.Range(-20, 30), rng.Range(60, 90), rng.Range(18, 26));

    // The stone circle by the tarn.
    for (int k = 0; k < 9; ++k) {
        const double a = k * 2 * M_PI / 9;
        // Stones stand 40 degrees apart on an ellipse centred 20 below the tarn's centre; the
        // first is at (434, 320).
        const double sx = 372 + 62 * std::cos(a), sy = 300 + 36 * std::sin(a) + 20;
        if (std::hypot(sx - 306, sy - 282) < 10 || std::hypot(sx - 320, sy - 295) < 10)
            continue;
        cairo_rectangle(cr, sx - 2.5, sy - 9, 5, 9);
        SetColour(cr, Colour::Hex(0x8a8070, 0.7));
        cairo_fill_preserve(cr);
        InkStroke(cr, 0.9);
    }
    // The tower at the end of the road.
    {
        // The middle of the tower's foot, just left of the last level point at (149, 238). The
        // walls rise 52 and the roof tip 72 above it.
        const double tx = 118, ty = 230;
        cairo_rectangle(cr, tx - 9, ty - 52, 18, 52);
        SetColour(cr, Colour::Hex(0xb09878, 0.85));
        cairo_fill_preserve(cr);
        InkStroke(cr, 1.2);
        cairo_move_to(cr, tx - 13, ty - 52);
        cairo_line_to(cr, tx, ty - 72);
        cairo_line_to(cr, tx + 13, ty - 52);
        cairo_close_path(cr);
        SetColour(cr, Colour::Hex(0x6a3a2a, 0.85));
        cairo_fill_preserve(cr);
        InkStroke(cr, 1.2);
        cairo_rectangle(cr, tx - 3, ty - 44, 6, 9);
        SetColour(cr, Colour::Hex(0xffc050));
        cairo_fill(cr);
        SoftDot(cr, tx, ty - 40, 18, Colour::Hex(0xffc050, 0.4));
    }
    // The village where the road begins.
    Cottage(cr, 640, 380, 20, true);
    Cottage(cr, 666, 364, 16, false);
    Cottage(cr, 628, 352, 14, true);

    // The road: a trodden track and an inked dashed line.
    RoadPath(cr);
    SetColour(cr, Colour::Hex(0xd8c090, 0.9));
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The first stroke consumed the path, so it is built again for the dashes.
    RoadPath(cr);
    const double dash[2] = {5, 4};
    // Round ends lengthen each dash by half the line width at both sides, so 5 on and 4 off looks
    // like 6.6 on and 2.4 off.
    cairo_set_dash(cr, dash, 2, 0);
    InkStroke(cr, 1.6, 0.9);
    // The dash setting stays in the context, so without this reset the border, knots and title
    // frame would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);

    // Names of the lands.
    auto name = [&](const char* text, double x, double y, double size) {
        SetFont(cr, Face::SerifItalic, size);
        CentredTextPath(cr, text, x, y);
        SetColour(cr, kSepia.WithAlpha(0.8));
        cairo_fill(cr);
    };
    name("Heather Reach", 565, 432, 16);
    name("Whispering Wood", 440, 92, 16);
    name("Tarn", 372, 305, 11);
    name("Keeper's Tower", 118, 148, 14);
    // A double ruled border with corner knots.
    cairo_rectangle(cr, 12.5, 12.5, 775, 575);
    InkStroke(cr, 1.6, 0.7);
    cairo_rectangle(cr, 17.5, 17.5, 765, 565);
    InkStroke(cr, 0.8, 0.6);
    for (int corner = 0; corner < 4; ++corner) {
        // Corners 0 to 3 are top left, top right, bottom left and bottom right. The value 15 is
        // midway between the two border lines at 12.5 and 17.5, so each knot covers both.
        const double x = corner % 2 == 0 ? 15 : 785, y = corner < 2 ? 15 : 585;
        CirclePath(cr, x, y, 6);
        SetColour(cr, Colour::Hex(0xeadbb2));
        cairo_fill_preserve(cr);
        InkStroke(cr, 1.2);
        StarPath(cr, x, y, 4, 5, 1.6);
        SetColour(cr, kSepia.WithAlpha(0.8));
        cairo_fill(cr);
    }

    // The compass and the title cartouche.
    Compass(cr, 730, 110, 28);
    RoundedRect(cr, 300, 18, 200, 40, 8);
    SetColour(cr, Colour::Hex(0xf2e6c4, 0.9));
    cairo_fill_preserve(cr);
    InkStroke(cr, 1.6);
    SetFont(cr, Face::SerifBold, 24);
    CentredTextPath(cr, "Quillmoor", 400, 47);
    SetColour(cr, kSepia);
    cairo_fill(cr);
    // Dusk settles on the chart's edges.
    Vignette(cr, 800, 600, Colour::Hex(0x5a3418), 0.55);
    Vignette(cr, 800, 600, Colour::Hex(0x1a0e2a), 0.55);
    Grain(c, 0.04, 503);
    return c;
}

// The animation numbers and the frame order within each are what users of the sheet rely on, so
// neither can be changed here alone.
SheetResult BuildMapSheet()
{
    SpriteSheet s;
    const int atlas = s.Atlas("map-atlas.png", 2);
    {
        std::vector<int> frames;
        // Phases run from 0 to 11/12. Phase 1 would equal phase 0 and show the same pose twice
        // when the beat loops.
        for (int f = 0; f < 12; ++f)
            frames.push_back(s.Centred(atlas, FlyingOwl(f / 12.0), 7));
        s.Animation(0, frames);
    }
    {
        std::vector<int> frames;
        const double flicker[6] = {0.0, 0.6, 1.0, 0.5, 0.2, 0.8};
        for (double f : flicker)
            frames.push_back(s.Frame(atlas, Pawn(f), 20, 50, 9));
        s.Animation(1, frames);
    }
    {
        std::vector<int> frames;
        // Plain and chapter points alternate, so the frame is 2 * (look + 1), plus 1 for a
        // chapter. Look 2 on a chapter is frame 7, and there are ten frames in all.
        for (int look = -1; look < 4; ++look) {
            frames.push_back(s.Centred(atlas, LevelPoint(look, false)));
            frames.push_back(s.Centred(atlas, LevelPoint(look, true)));
        }
        s.Animation(2, frames);
    }
    s.Animation(3, {s.Centred(atlas, Cloud(31)), s.Centred(atlas, Cloud(32)), s.Centred(atlas, Cloud(33))});
    s.Animation(5, {s.Centred(atlas, Rays())});
    s.Animation(6, {s.Centred(atlas, GlowRing())});
    // Called once the animations above are set; number 4 is given no frames of its own here.
    s.FillAnimations(7, atlas);
    return Finish(s);
}

}  // namespace content
