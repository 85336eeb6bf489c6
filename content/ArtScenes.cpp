// The four level backgrounds, one per chapter of the campaign, with their sprite files:
//   BACK1 (entries 46, 48): dusk over the moor, lanterns in the trees, fireflies, the moon;
//   BACK2 (36, 37): the edge of the wood, falling leaves, an overhanging bough; acorns hide here;
//   BACK3 (43, 45): the stone circle by the tarn with two will-o'-the-wisps; beetles hide here;
//   BACK4 (39, 41, 42): the keeper's room in the old tower, the night sky swaying past its
//   windows, a hanging lamp; keys hide here.
// The places and tints of the hidden items are the game's own tables; each background paints the
// item's colour where it lies, so that the tinted item blends in.

#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "content/Look.h"
#include "content/Scenery.h"

namespace content {

using namespace look;
using namespace scenery;

namespace {

struct Hidden
{
    int x, y;
    uint32_t tint;
};

const Hidden kBack2Items[15] = {{46, 36, 0xFFAD5200},   {92, 134, 0xFFAD5200},  {173, 82, 0xFFAD5200},
                                {78, 303, 0xFF352B09},  {29, 441, 0xFF725907},  {141, 419, 0xFF3E2609},
                                {7, 568, 0xFF6E5407},   {284, 568, 0xFF3E2E17}, {370, 457, 0xFF725907},
                                {505, 478, 0xFF725907}, {508, 192, 0xFF3C311F}, {734, 175, 0xFF423623},
                                {734, 308, 0xFF9E6D29}, {794, 488, 0xFF574626}, {655, 523, 0xFF574403}};
const Hidden kBack3Items[15] = {{8, 136, 0xFF14100F},   {100, 227, 0xFF151310}, {38, 543, 0xFF201916},
                                {445, 90, 0xFF514B27},  {134, 315, 0xFF0E0D0C}, {142, 409, 0xFF251C15},
                                {172, 589, 0xFF271A11}, {334, 422, 0xFF514B27}, {719, 473, 0xFF2E2A27},
                                {551, 108, 0xFF1A1916}, {544, 226, 0xFF1C1A17}, {572, 379, 0xFF373016},
                                {548, 462, 0xFF281E16}, {780, 136, 0xFF241F21}, {715, 344, 0xFF29231E}};
const Hidden kBack4Items[15] = {{32, 57, 0xFF3E3028},   {12, 388, 0xFF22170F},  {24, 502, 0xFF31271B},
                                {63, 576, 0xFF170F09},  {86, 253, 0xFF372B24},  {178, 114, 0xFFB38B51},
                                {304, 46, 0xFF5F3F23},  {322, 269, 0xFF5B2210}, {377, 467, 0xFF5B4128},
                                {445, 369, 0xFF312112}, {514, 215, 0xFF6B4A29}, {570, 584, 0xFF1A130E},
                                {731, 323, 0xFFC69953}, {639, 197, 0xFFAAA095}, {777, 85, 0xFF6E4B31}};

void HidingPatches(cairo_t* cr, const Hidden (&items)[15], uint64_t seed)
{
    for (int i = 0; i < 15; ++i)
        HidingPatch(cr, items[i].x, items[i].y, items[i].tint, 17, seed + i);
}

// ---- shared sprites -------------------------------------------------------------------------

// A shaft of light along +x from the origin (the backgrounds turn and stretch it).
Canvas Shaft(const Colour& c)
{
    Canvas s(256, 48);
    cairo_t* cr = s.cr();
    cairo_move_to(cr, 0, 20);
    cairo_line_to(cr, 256, 6);
    cairo_line_to(cr, 256, 42);
    cairo_line_to(cr, 0, 28);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 256, 0);
    AddStop(p, 0, c.WithAlpha(0.0));
    AddStop(p, 0.08, c.WithAlpha(0.9));
    AddStop(p, 0.5, c.WithAlpha(0.5));
    AddStop(p, 1, c.WithAlpha(0.0));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Blur(s, 6);
    return s;
}

// A hidden item in light greys (the game tints it), and its white-drawn counter icon.
enum class Item
{
    Acorn,
    Beetle,
    Key
};

void ItemPath(cairo_t* cr, Item item, double cx, double cy, double s)
{
    switch (item) {
    case Item::Acorn:
        // Cap and nut.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 0.42 * s, cy - 0.08 * s);
        cairo_curve_to(cr, cx - 0.45 * s, cy + 0.35 * s, cx - 0.1 * s, cy + 0.5 * s, cx, cy + 0.55 * s);
        cairo_curve_to(cr, cx + 0.1 * s, cy + 0.5 * s, cx + 0.45 * s, cy + 0.35 * s, cx + 0.42 * s, cy - 0.08 * s);
        cairo_close_path(cr);
        break;
    case Item::Beetle:
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 0.08 * s);
        cairo_scale(cr, 0.36 * s, 0.44 * s);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        break;
    case Item::Key:
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - 0.28 * s, cy, 0.2 * s, 0, 2 * M_PI);
        cairo_close_path(cr);
        cairo_rectangle(cr, cx - 0.1 * s, cy - 0.06 * s, 0.6 * s, 0.12 * s);
        cairo_rectangle(cr, cx + 0.34 * s, cy, 0.08 * s, 0.2 * s);
        cairo_rectangle(cr, cx + 0.2 * s, cy, 0.08 * s, 0.16 * s);
        break;
    }
}

Canvas ItemArt(Item item, bool icon)
{
    Canvas c(22, 22);
    cairo_t* cr = c.cr();
    const double cx = 11, cy = 11, s = 18;
    // Colours: greys for the tinted item, the item's own colours for the counter icon.
    const Colour body = icon ? (item == Item::Acorn    ? Colour::Hex(0xc88a40)
                                : item == Item::Beetle ? Colour::Hex(0x4a8a6a)
                                                       : Colour::Hex(0xe0b050))
                             : Colour::Hex(0xe8e8e8);
    const Colour dark = icon ? body.Darker(0.6) : Colour::Hex(0x707070);
    const Colour light = icon ? body.Lighter(0.5) : Colour::Hex(0xffffff);
    ItemPath(cr, item, cx, cy, s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetColour(cr, dark);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 3, cy - 2, 1, cx, cy, 10);
    AddStop(p, 0, light);
    AddStop(p, 1, body);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (item == Item::Acorn) {
        // The cap with its stalk.
        cairo_move_to(cr, cx - 0.48 * s, cy - 0.05 * s);
        cairo_curve_to(cr, cx - 0.45 * s, cy - 0.42 * s, cx + 0.45 * s, cy - 0.42 * s, cx + 0.48 * s, cy - 0.05 * s);
        cairo_close_path(cr);
        SetColour(cr, icon ? Colour::Hex(0x6a4420) : Colour::Hex(0xa0a0a0));
        cairo_fill_preserve(cr);
        SetColour(cr, dark);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy - 0.3 * s);
        cairo_line_to(cr, cx + 0.08 * s, cy - 0.5 * s);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else if (item == Item::Beetle) {
        cairo_move_to(cr, cx, cy - 0.2 * s);
        cairo_line_to(cr, cx, cy + 0.5 * s);
        SetColour(cr, dark);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        CirclePath(cr, cx, cy - 0.32 * s, 0.15 * s);
        cairo_fill(cr);
        for (int side : {-1, 1})
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, cx + side * 0.3 * s, cy + (k - 0.7) * 0.22 * s);
                cairo_line_to(cr, cx + side * 0.5 * s, cy + (k - 0.9) * 0.25 * s);
            }
        cairo_stroke(cr);
    }
    return c;
}

void ItemAnimation(SpriteSheet& s, int atlas, int anim, Item item)
{
    s.Animation(anim, {s.Centred(atlas, ItemArt(item, false)), s.Centred(atlas, ItemArt(item, true))});
}

Canvas Glow(int size, const Colour& c)
{
    Canvas g(size, size);
    SoftDot(g.cr(), size / 2.0, size / 2.0, size / 2.0, c, 0.6);
    return g;
}

// ---- BACK1 ----------------------------------------------------------------------------------

const int kBack1Lanterns[6][2] = {{25, -30}, {107, 122}, {744, 110}, {631, 59}, {639, 249}, {222, 14}};

Canvas AuroraVeil()
{
    // The swaying veil in the sky over the moor (a grid of the background bends it).
    Canvas c(512, 256);
    c.Flush();
    for (int y = 0; y < 256; ++y) {
        uint32_t* row = c.Row(y);
        for (int x = 0; x < 512; ++x) {
            const double band = std::sin(x / 512.0 * M_PI);  // none at the edges
            const double v = std::pow(std::sin(y / 256.0 * M_PI), 1.5);
            const double curtain = 0.5 + 0.5 * std::sin(x * 0.045 + 3 * Fbm(x / 90.0, y / 60.0, 611, 3));
            const double a = std::clamp(0.32 * band * v * (0.4 + 0.6 * curtain), 0.0, 1.0);
            const double g = 0.85 + 0.15 * curtain, b = 0.75 + 0.25 * (1 - y / 256.0), r = 0.45 + 0.35 * (y / 256.0);
            const uint32_t A = static_cast<uint32_t>(a * 255);
            row[x] = (A << 24) | (static_cast<uint32_t>(r * A) << 16) | (static_cast<uint32_t>(g * A) << 8) |
                     static_cast<uint32_t>(b * A);
        }
    }
    c.MarkDirty();
    return c;
}

Canvas MoonFrame(double pulse)
{
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    SoftDot(cr, 75, 75, 72, Colour::Hex(0xfff0d0, 0.28 + 0.10 * pulse), 0.4);
    SoftDot(cr, 75, 75, 40, Colour::Hex(0xfff4e0, 0.35 + 0.1 * pulse), 0.2);
    CirclePath(cr, 75, 75, 26);
    cairo_pattern_t* p = cairo_pattern_create_radial(68, 68, 4, 75, 75, 26);
    AddStop(p, 0, Colour::Hex(0xfffbf0));
    AddStop(p, 1, Colour::Hex(0xe8d8b8));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng(88);
    for (int i = 0; i < 7; ++i) {
        SetColour(cr, Colour::Hex(0xc8b898, 0.45));
        CirclePath(cr, 75 + rng.Range(-16, 16), 75 + rng.Range(-16, 16), rng.Range(2, 5));
        cairo_fill(cr);
    }
    return c;
}

Canvas Firefly()
{
    Canvas c(24, 24);
    SoftDot(c.cr(), 12, 12, 12, Colour::Hex(0xfff080, 0.7), 1.0);
    SoftDot(c.cr(), 12, 12, 3, Colour::Hex(0xffffe0), 0.1);
    return c;
}

Canvas PaperLantern(double flicker)
{
    // A round rose paper lantern on a cord, hanging from (20, 0), its light at (20, 50).
    Canvas c(40, 80);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 20, 0);
    cairo_line_to(cr, 20, 32);
    SetColour(cr, Colour::Hex(0x3a2a1a));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 20, 51);
    cairo_scale(cr, 1.0, 0.9);
    CirclePath(cr, 0, 0, 17);
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(20, 52, 2, 20, 51, 18);
    AddStop(p, 0, Colour::Hex(0xfff0d8));
    AddStop(p, 0.5, Colour::Hex(0xff9a80).Mix(Colour::Hex(0xffc0a0), flicker * 0.4));
    AddStop(p, 1, Colour::Hex(0xb0404a));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 0.9);
    SetColour(cr, Colour::Hex(0x7a2a30, 0.6));
    for (int k = -2; k <= 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 20, 51);
        cairo_scale(cr, 1.0 - std::abs(k) * 0.28, 0.9);
        cairo_arc(cr, 0, 0, 17, -M_PI / 2, M_PI / 2);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
    for (double y : {34.0, 67.0}) {
        RoundedRect(cr, 12, y - 2, 16, 4, 1.5);
        SetColour(cr, Colour::Hex(0x2a1a10));
        cairo_fill(cr);
    }
    return c;
}

}  // namespace

Canvas Back1Picture()
{
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    Sky(c, 390, 1.0, 101, 260);
    Moor(c, 392, 500, 102);
    // Copses along the far ridge.
    {
        Rng copse(20);
        for (int i = 0; i < 6; ++i) {
            const double x = 110 + i * 110 + copse.Range(-20, 20), base = 396 + copse.Range(-4, 6);
            SetColour(cr, Colour::Hex(0x2c2244));
            for (int k = 0; k < 9; ++k) {
                const double cx = x + copse.Range(-22, 22), r = copse.Range(8, 13);
                CirclePath(cr, cx, base + 6 - r * copse.Range(0.6, 1.4) * (1 - std::abs(cx - x) / 30), r);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, x - 24, base - 2, 48, 14);
            cairo_fill(cr);
        }
    }
    // A lit cottage far off and the track leading to it.
    Cottage(cr, 520, 410, 0.55, true);
    cairo_move_to(cr, 400, 600);
    cairo_curve_to(cr, 430, 520, 560, 470, 525, 412);
    cairo_set_line_width(cr, 5);
    SetColour(cr, Colour::Hex(0x3a3050, 0.7));
    cairo_stroke(cr);
    // Standing stones on the near ridge, leaning as old stones do.
    StandingStone(cr, 250, 484, 26, 82, 0.06, Colour::Hex(0x7a6e90), 11);
    StandingStone(cr, 290, 478, 18, 56, -0.10, Colour::Hex(0x7a6e90), 12);
    StandingStone(cr, 640, 492, 30, 96, -0.05, Colour::Hex(0x7a6e90), 13);
    // Lanterns set along the track to the cottage.
    const double marks[5][2] = {{428, 560}, {452, 520}, {488, 486}, {515, 458}, {526, 434}};
    for (int i = 0; i < 5; ++i) {
        LightPool(cr, marks[i][0], marks[i][1] + 6 - i, 40 - i * 6, 12 - i * 1.6, kLantern.WithAlpha(0.30));
        SoftDot(cr, marks[i][0], marks[i][1], 14 - i * 2, kLantern.WithAlpha(0.5));
        SoftDot(cr, marks[i][0], marks[i][1], 3 - i * 0.4, kLanternHot, 0.2);
    }
    Heather(cr, 0, 800, 500, 600, 260, 103, 0.8);
    // The two trees the lanterns hang from: trunks at the sides, boughs reaching to each lantern.
    const Colour bark = Colour::Hex(0x0a0914);
    cairo_move_to(cr, -10, 600);
    cairo_curve_to(cr, 40, 520, 30, 300, 50, 140);
    cairo_curve_to(cr, 56, 80, 40, 20, 30, -10);
    cairo_line_to(cr, -10, -10);
    cairo_close_path(cr);
    SetColour(cr, bark);
    cairo_fill(cr);
    cairo_move_to(cr, 810, 600);
    cairo_curve_to(cr, 760, 520, 772, 320, 756, 170);
    cairo_curve_to(cr, 750, 100, 770, 30, 780, -10);
    cairo_line_to(cr, 810, -10);
    cairo_close_path(cr);
    cairo_fill(cr);
    BranchTo(cr, 48, 190, 107 + 30, 122 - 30, 12, bark, 1);
    BranchTo(cr, 40, 60, 222 + 40, 14 - 22, 10, bark, 2);
    BranchTo(cr, 760, 150, 744 - 36, 110 - 28, 10, bark, 3);
    BranchTo(cr, 770, 60, 631 - 40, 59 - 40, 11, bark, 4);
    BranchTo(cr, 766, 300, 639 - 30, 249 - 30, 12, bark, 5);
    // Cords from the boughs to the lanterns' rings.
    const double cords[6][2] = {{25, -40},           {107 + 22, 122 - 26}, {744 - 28, 110 - 24},
                                {631 - 30, 59 - 36}, {639 - 22, 249 - 26}, {222 + 30, 14 - 20}};
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Colour::Hex(0x2a2030));
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, cords[i][0], cords[i][1]);
        cairo_line_to(cr, kBack1Lanterns[i][0], kBack1Lanterns[i][1]);
    }
    cairo_stroke(cr);
    // Lantern light on the boughs.
    for (const auto& l : kBack1Lanterns)
        SoftDot(cr, l[0], l[1] + 50, 70, kLantern.WithAlpha(0.10));
    Finish(c, 104);
    return c;
}

SheetResult BuildBack1Sheet()
{
    SpriteSheet s;
    const int atlas = s.Atlas("back1-atlas.png", 2);
    const int veil = s.Picture("back1-veil.png", AuroraVeil());
    // 0: the swaying veil (the grid's source, its own texture).
    s.Animation(0, {s.FrameOfImage(s.PictureImage(veil), 0, 0)});
    // 1: lanterns hanging from their rings (f0 brass, f1 paper) and their glows at (0, 50).
    s.Animation(1, {s.Frame(atlas, Lantern(40, 80, 1.0, 0.4, true), 20, 0), s.Frame(atlas, PaperLantern(0.5), 20, 0),
                    s.Centred(atlas, Glow(120, kLantern.WithAlpha(0.8))),
                    s.Centred(atlas, Glow(110, Colour::Hex(0xff9a80, 0.8)))});
    // 2: fireflies; 3: moonlight shafts; 4: the moon, its halo breathing.
    s.Animation(2, {s.Centred(atlas, Firefly())});
    s.Animation(3, {s.Frame(atlas, Shaft(Colour::Hex(0xe0e8ff)), 0, 24)});
    {
        std::vector<int> frames;
        for (int i = 0; i < 8; ++i)
            // Drawn at (346, 141): the moon rides high to the right of it, clear of the menu's
            // ornament.
            frames.push_back(s.Frame(atlas, MoonFrame(0.5 + 0.5 * std::sin(i * M_PI / 4)), 75 - 174, 75 + 71, 25));
        s.Animation(4, frames);
    }
    return Finish(s);
}

// ---- BACK2 ----------------------------------------------------------------------------------

namespace {

Canvas Bough()
{
    // An overhanging bough from the left edge, leaves hanging on the right: its right side
    // sways most.
    Canvas c(256, 256);
    cairo_t* cr = c.cr();
    const Colour bark = Colour::Hex(0x0c0a12);
    BranchTo(cr, -10, 40, 230, 70, 16, bark, 21);
    BranchTo(cr, 60, 52, 170, 150, 7, bark, 22);
    BranchTo(cr, 130, 62, 250, 170, 6, bark, 23);
    Rng rng(24);
    for (int i = 0; i < 110; ++i) {
        const double t = rng.Unit();
        const double x = 40 + t * 210 + rng.Range(-10, 10);
        const double y = 50 + t * 60 + rng.Range(0, 150) * t;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(1.0, 2.2));
        cairo_scale(cr, 1, 0.42);
        CirclePath(cr, 0, 0, rng.Range(6, 10));
        cairo_restore(cr);
        SetColour(cr, Colour::Hex(0x1e3020).Mix(Colour::Hex(0x4a6a3a), rng.Unit() * 0.4).WithAlpha(0.95));
        cairo_fill(cr);
    }
    return c;
}

Canvas Leaf(int variant)
{
    static const uint32_t kColours[7] = {0xc86a2a, 0xd8a040, 0x8a4a20, 0xb8c050, 0xa83a20, 0xe0c070, 0x6a8a3a};
    Canvas c(22, 22);
    cairo_t* cr = c.cr();
    const Colour leaf = Colour::Hex(kColours[variant]);
    cairo_save(cr);
    cairo_translate(cr, 11, 11);
    cairo_rotate(cr, variant * 0.7);
    cairo_move_to(cr, -9, 0);
    cairo_curve_to(cr, -4, -6 - variant % 3, 4, -6, 9, 0);
    cairo_curve_to(cr, 4, 6, -4, 6 + variant % 2, -9, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    SetColour(cr, leaf.Darker(0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke_preserve(cr);
    SetColour(cr, leaf);
    cairo_fill(cr);
    return c;
}

}  // namespace

namespace {

// A cluster of autumn leaves round a point.
void LeafCluster(cairo_t* cr, double x, double y, double r, const Colour& base, Rng& rng, int count)
{
    for (int i = 0; i < count; ++i) {
        const double a = rng.Range(0, 2 * M_PI), d = r * std::sqrt(rng.Unit());
        cairo_save(cr);
        cairo_translate(cr, x + d * std::cos(a), y + d * std::sin(a) * 0.75);
        cairo_rotate(cr, rng.Range(0, M_PI));
        cairo_scale(cr, 1, 0.55);
        CirclePath(cr, 0, 0, rng.Range(5, 9));
        cairo_restore(cr);
        SetColour(cr,
                  base.Mix(Colour::Hex(rng.Unit() < 0.5 ? 0xe8a040 : 0x5a2008), rng.Range(0, 0.35)).WithAlpha(0.95));
        cairo_fill(cr);
    }
}

// A trunk from the ground up past the top, bark lit from one side.
void Trunk(cairo_t* cr, double x, double baseY, double width, const Colour& bark, double lean, uint64_t seed)
{
    Rng rng(seed);
    // Flared roots, a trunk narrowing upward.
    cairo_move_to(cr, x - width * 1.3, baseY);
    cairo_curve_to(cr, x - width * 0.55, baseY - 20, x - width * 0.5 + lean * 0.2, baseY - 180, x - width * 0.32 + lean,
                   -10);
    cairo_line_to(cr, x + width * 0.32 + lean, -10);
    cairo_curve_to(cr, x + width * 0.5 + lean * 0.2, baseY - 180, x + width * 0.55, baseY - 20, x + width * 1.3, baseY);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - width, 0, x + width, 0);
    AddStop(p, 0, bark.Lighter(0.05));
    AddStop(p, 0.35, bark);
    AddStop(p, 1, bark.Darker(0.6));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, bark.Darker(0.55).WithAlpha(0.7));
    for (int i = 0; i < 14; ++i) {
        const double bx = x + rng.Range(-0.35, 0.35) * width, by = rng.Range(20, baseY - 20);
        cairo_move_to(cr, bx + lean * (1 - by / baseY), by);
        cairo_line_to(cr, bx + lean * (1 - by / baseY) + rng.Range(-2, 2), by + rng.Range(15, 40));
    }
    cairo_stroke(cr);
}

}  // namespace

Canvas Back2Picture()
{
    // The edge of the wood in autumn: a canopy of copper leaves top left, old trunks, golden
    // bracken on the floor, a lantern-lit glade far off.
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    Sky(c, 360, 0.9, 201, 160);
    Moor(c, 362, 430, 202);
    Rng rng(203);
    // Far trunks in the mist.
    for (int i = 0; i < 6; ++i) {
        const double x = 190 + i * 90 + rng.Range(-25, 25);
        Trunk(cr, x, 470, rng.Range(8, 13), Colour::Hex(0x302844).Mix(Colour::Hex(0x3c3252), rng.Unit()),
              rng.Range(-8, 8), 204 + i);
    }
    cairo_save(cr);
    cairo_translate(cr, 420, 430);
    cairo_scale(cr, 4, 0.5);
    SoftDot(cr, 0, 0, 90, Colour::Hex(0xc0a8d8, 0.25), 0.1);
    cairo_restore(cr);
    // A lit cottage window deep in the glade.
    Cottage(cr, 420, 452, 0.45, true);
    // The middle trunk (508, 192) and the great trunks left (78, 303) and right (734, 175).
    Trunk(cr, 508, 500, 22, Colour::Hex(0x3c311f), 6, 210);
    Trunk(cr, 78, 520, 46, Colour::Hex(0x352b09).Lighter(0.08), -10, 211);
    Trunk(cr, 734, 530, 44, Colour::Hex(0x423623), 12, 212);
    // A shelf fungus on the right trunk (734, 308), lit by the glade.
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 734 + (k - 1) * 12, 308 + k * 10);
        cairo_scale(cr, 1, 0.42);
        cairo_arc(cr, 0, 0, 15 - k * 3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        SetColour(cr, Colour::Hex(0x9e6d29).Lighter(0.05 * k));
        cairo_fill(cr);
    }
    // Boughs and the copper canopy over the top-left corner.
    BranchTo(cr, 60, 140, 300, 40, 14, Colour::Hex(0x2a1e0e), 213);
    BranchTo(cr, 90, 230, 240, 150, 10, Colour::Hex(0x2a1e0e), 214);
    BranchTo(cr, 740, 160, 600, 60, 12, Colour::Hex(0x2a1e0e), 215);
    for (int i = 0; i < 26; ++i) {
        const double x = rng.Range(-20, 280), y = rng.Range(-20, 170) * (1 - x / 400.0);
        LeafCluster(cr, x, y, rng.Range(18, 34), Colour::Hex(0xad5200), rng, 26);
    }
    for (int i = 0; i < 10; ++i)
        LeafCluster(cr, rng.Range(560, 800), rng.Range(-10, 80), rng.Range(16, 26), Colour::Hex(0x8a3a08), rng, 18);
    // The canopy closes overhead in shadow.
    for (int i = 0; i < 16; ++i)
        LeafCluster(cr, rng.Range(280, 580), rng.Range(-30, 30), rng.Range(20, 36), Colour::Hex(0x2a1620), rng, 26);
    // The floor: leaf litter, golden bracken, roots.
    HillBand(cr, 800, 600, 486, 14, Colour::Hex(0x3e2e17), Colour::Hex(0x2a1e0e), 216, 1.2);
    for (int i = 0; i < 150; ++i) {
        const double x = rng.Range(0, 800), y = rng.Range(500, 600);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(0, M_PI));
        cairo_scale(cr, 1, 0.45);
        CirclePath(cr, 0, 0, rng.Range(4, 8));
        cairo_restore(cr);
        SetColour(cr, Colour::Hex(0x6a3a14).Mix(Colour::Hex(0xa06020), rng.Unit()).Darker(0.35).WithAlpha(0.9));
        cairo_fill(cr);
    }
    auto bracken = [&](double x, double y, double size, const Colour& tone) {
        for (int f = 0; f < 5; ++f) {
            const double a = -M_PI / 2 + (f - 2) * 0.45 + rng.Range(-0.1, 0.1);
            const double ex = x + size * std::cos(a), ey = y + size * std::sin(a) * 0.9;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + (ex - x) * 0.3, y - size * 0.4, ex, ey - size * 0.1, ex, ey);
            cairo_set_line_width(cr, 1.2);
            SetColour(cr, tone.Darker(0.3));
            cairo_stroke(cr);
            for (int k = 1; k < 7; ++k) {
                const double t = k / 7.0;
                const double px = x + (ex - x) * t, py = y + (ey - y) * t - size * 0.25 * std::sin(t * M_PI);
                cairo_save(cr);
                cairo_translate(cr, px, py);
                cairo_rotate(cr, a + M_PI / 2);
                cairo_scale(cr, 1, 0.4);
                CirclePath(cr, 0, 0, size * 0.09 * (1.2 - t));
                cairo_restore(cr);
                SetColour(cr, tone.Mix(Colour::Hex(0xc09030), rng.Range(0, 0.3)));
                cairo_fill(cr);
            }
        }
    };
    const double ferns[][4] = {{29, 460, 46, 0},  {7, 590, 40, 0},   {370, 475, 40, 0}, {505, 496, 42, 0},
                               {655, 540, 40, 1}, {794, 505, 40, 1}, {220, 520, 36, 0}, {600, 470, 30, 0}};
    for (const auto& f : ferns)
        bracken(f[0], f[1], f[2] * 1.5, Colour::Hex(f[3] > 0 ? 0x574403 : 0x725907));
    // A fallen log by the left trunk (141, 419).
    cairo_move_to(cr, 100, 414);
    cairo_line_to(cr, 258, 438);
    cairo_line_to(cr, 254, 462);
    cairo_line_to(cr, 96, 440);
    cairo_close_path(cr);
    cairo_pattern_t* log = cairo_pattern_create_linear(0, 414, 0, 462);
    AddStop(log, 0, Colour::Hex(0x5a3a14));
    AddStop(log, 0.4, Colour::Hex(0x3e2609));
    AddStop(log, 1, Colour::Hex(0x1e1204));
    cairo_set_source(cr, log);
    cairo_fill(cr);
    cairo_pattern_destroy(log);
    cairo_save(cr);
    cairo_translate(cr, 256, 450);
    cairo_scale(cr, 0.45, 1);
    CirclePath(cr, 0, 0, 12);
    cairo_restore(cr);
    SetColour(cr, Colour::Hex(0x7a5a30));
    cairo_fill(cr);
    HidingPatches(cr, kBack2Items, 230);
    Finish(c, 208);
    return c;
}

SheetResult BuildBack2Sheet()
{
    SpriteSheet s;
    const int atlas = s.Atlas("back2-atlas.png", 2);
    const int bough = s.Picture("back2-bough.png", Bough());
    ItemAnimation(s, atlas, 0, Item::Acorn);
    s.Animation(1, {s.FrameOfImage(s.PictureImage(bough), 0, 0)});
    {
        std::vector<int> leaves;
        for (int v = 0; v < 7; ++v)
            leaves.push_back(s.Centred(atlas, Leaf(v)));
        s.Animation(2, leaves);
    }
    s.Animation(3, {s.Frame(atlas, Shaft(Colour::Hex(0xd8e4ff)), 0, 24)});
    return Finish(s);
}

// ---- BACK3 ----------------------------------------------------------------------------------

Canvas Back3Picture()
{
    // Inside the stone circle by the tarn: a trilithon in the middle, great stones at the sides
    // with moss on them, the tarn and the moor beyond.
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    Sky(c, 330, 0.7, 301, 320);
    Crescent(cr, 650, 60, 20, Colour::Hex(0xfff4e0));
    SoftDot(cr, 650, 60, 60, Colour::Hex(0xfff0d0, 0.15));
    Moor(c, 332, 380, 302);
    Water(c, 0, 392, 800, 470, 303);
    HillBand(cr, 800, 600, 470, 16, Colour::Hex(0x1a1624), Colour::Hex(0x0c0a10), 306, 1.2);
    // Distant stones of the circle on the far shore.
    for (int i = 0; i < 5; ++i)
        StandingStone(cr, 250 + i * 80, 392, 10, 24 - (i % 2) * 6, 0, Colour::Hex(0x4a4658), 330 + i);
    // A standing stone lit from the side by the moon: the face turned to it catches a cold
    // light that fades across the stone into shadow, a bright rim runs down the lit edge, the
    // foot darkens into the ground and the stone casts its shadow away from the moon.
    const double moonX = 650;
    auto stone = [&](double x0, double y0, double x1, double y1, const Colour& tone, uint64_t seed) {
        Rng rng(seed);
        const bool litRight = (x0 + x1) / 2 < moonX;
        const double w = x1 - x0;
        // The shadow on the ground, long and soft, away from the light.
        cairo_save(cr);
        cairo_translate(cr, litRight ? x0 + w * 0.2 : x1 - w * 0.2, y1 - 4);
        cairo_scale(cr, 1.0, 0.16);
        cairo_pattern_t* shade = cairo_pattern_create_radial(0, 0, 0, 0, 0, w * 1.4);
        AddStop(shade, 0, Colour::Hex(0x05040a, 0.55));
        AddStop(shade, 1, Colour::Hex(0x05040a, 0.0));
        cairo_set_source(cr, shade);
        CirclePath(cr, litRight ? -w * 0.5 : w * 0.5, 0, w * 1.4);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        cairo_restore(cr);
        // Weathered edges: a wobbling outline and rounded shoulders.
        const int steps = 9;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + rng.Range(0, 5), y1);
        for (int k = steps - 1; k >= 1; --k)
            cairo_line_to(cr, x0 + rng.Range(-3, 5), y0 + 12 + (y1 - y0 - 12) * k / steps);
        cairo_curve_to(cr, x0 + 1, y0 + 2, x0 + 9, y0 - 2, (x0 + x1) / 2, y0 + rng.Range(-4, 2));
        cairo_curve_to(cr, x1 - 9, y0 - 2, x1 - 1, y0 + 2, x1 + rng.Range(-3, 2), y0 + 12);
        for (int k = 1; k < steps; ++k)
            cairo_line_to(cr, x1 + rng.Range(-5, 3), y0 + 12 + (y1 - y0 - 12) * k / steps);
        cairo_line_to(cr, x1 - rng.Range(0, 5), y1);
        cairo_close_path(cr);
        cairo_path_t* outline = cairo_copy_path(cr);
        auto shape = [&](double dx, double dy) {
            cairo_save(cr);
            cairo_translate(cr, dx, dy);
            cairo_append_path(cr, outline);
            cairo_restore(cr);
        };
        // Across the stone: shadow, the turn of the face, the light.
        const Colour moon = Colour::Hex(0x9a98c0);
        cairo_pattern_t* p = cairo_pattern_create_linear(litRight ? x0 : x1, 0, litRight ? x1 : x0, 0);
        AddStop(p, 0, tone.Darker(0.45));
        AddStop(p, 0.08, tone.Mix(moon, 0.06));  // light thrown back from the sky
        AddStop(p, 0.22, tone.Darker(0.30));
        AddStop(p, 0.72, tone);
        AddStop(p, 0.9, tone.Mix(moon, 0.16));
        AddStop(p, 1, tone.Mix(moon, 0.36));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        // The foot sinks into the dark of the ground; the top takes a little of the sky.
        cairo_pattern_t* v = cairo_pattern_create_linear(0, y0, 0, y1);
        AddStop(v, 0, moon.WithAlpha(0.10));
        AddStop(v, 0.25, moon.WithAlpha(0.0));
        AddStop(v, 0.8, Colour::Hex(0x050408, 0.0));
        AddStop(v, 1, Colour::Hex(0x050408, 0.55));
        cairo_set_source(cr, v);
        cairo_fill(cr);
        cairo_pattern_destroy(v);
        cairo_save(cr);
        shape(0, 0);
        cairo_clip(cr);
        // Grain and pits, and cracks whose lower lip catches the light.
        for (int i = 0; i < static_cast<int>(w * (y1 - y0) / 260); ++i) {
            SetColour(cr, Colour::Hex(rng.Unit() < 0.5 ? 0x3a3a30 : 0x050505, 0.22));
            CirclePath(cr, rng.Range(x0, x1), rng.Range(y0, y1), rng.Range(0.8, 2.4));
            cairo_fill(cr);
        }
        for (int i = 0; i < 3; ++i) {
            const double cx = rng.Range(x0 + w * 0.15, x1 - w * 0.15), cy = rng.Range(y0 + 30, y1 - 60);
            const double dx = rng.Range(-w * 0.25, w * 0.25), dy = rng.Range(25, 60);
            for (int pass = 0; pass < 2; ++pass) {
                const double off = pass == 0 ? 0 : (litRight ? 1 : -1);
                cairo_move_to(cr, cx + off, cy + pass);
                cairo_curve_to(cr, cx + dx * 0.3 + off, cy + dy * 0.4 + pass, cx + dx * 0.8 + off, cy + dy * 0.6 + pass,
                               cx + dx + off, cy + dy + pass);
                SetColour(cr, pass == 0 ? Colour::Hex(0x040306, 0.7) : moon.WithAlpha(0.18));
                cairo_set_line_width(cr, pass == 0 ? 1.4 : 0.8);
                cairo_stroke(cr);
            }
        }
        cairo_restore(cr);
        // The moonlit rim down the edge that faces the light.
        InsetShadow(cr, shape, litRight ? -3 : 3, 1, Colour::Hex(0xd8d6f8, 0.38));
        InsetShadow(cr, shape, litRight ? -1 : 1, 0, Colour::Hex(0xf0f0ff, 0.30));
        cairo_path_destroy(outline);
    };
    // The trilithon: two uprights and the lintel.
    stone(430, 118, 490, 518, Colour::Hex(0x24201c), 340);
    stone(528, 118, 592, 518, Colour::Hex(0x24201a), 341);
    stone(424, 76, 590, 120, Colour::Hex(0x1c1a17), 342);
    // The stones at the sides, smaller and nearer the ground than the circle's great ones.
    stone(76, 198, 168, 556, Colour::Hex(0x161311), 343);
    stone(694, 116, 800, 560, Colour::Hex(0x211c1d), 344);
    stone(-12, 108, 34, 600, Colour::Hex(0x100d0c), 345);
    // Moss on the stones (the olive the beetles wear there) and a mossy boulder.
    for (const auto& m : {std::pair<double, double>{445, 90}, {572, 379}, {334, 422}}) {
        Rng rng(static_cast<uint64_t>(m.first * 7 + m.second));
        for (int i = 0; i < 18; ++i) {
            SetColour(cr, Colour::Hex(0x514b27).Mix(Colour::Hex(0x373016), rng.Unit()).WithAlpha(0.9));
            CirclePath(cr, m.first + rng.Range(-16, 16), m.second + rng.Range(-8, 8), rng.Range(3, 7));
            cairo_fill(cr);
        }
    }
    // A boulder standing in the shallows, its waterline and ripples.
    cairo_save(cr);
    cairo_translate(cr, 334, 436);
    cairo_scale(cr, 1.6, 1);
    cairo_arc(cr, 0, 0, 26, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    SetColour(cr, Colour::Hex(0x28241a));
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 334, 437 + k * 3);
        cairo_scale(cr, 1.0, 0.12);
        CirclePath(cr, 0, 0, 46 + k * 10);
        cairo_restore(cr);
        SetColour(cr, Colour::Hex(0xc8c0ff, 0.16 - 0.04 * k));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The ground with heather, and a tree hanging over the left edge.
    HillBand(cr, 800, 600, 540, 16, Colour::Hex(0x281e16), Colour::Hex(0x140e0a), 307, 1.4);
    Heather(cr, 180, 690, 490, 600, 140, 308, 0.55);
    Tree(cr, -30, 330, 360, Colour::Hex(0x14100f), 309, 1.3);
    // Moonlight on the tarn between the uprights.
    for (int k = 0; k < 5; ++k) {
        cairo_rectangle(cr, 505 + (k % 2) * 3, 400 + k * 8, 16 - k * 2, 1.5);
        SetColour(cr, Colour::Hex(0xfff4e0, 0.35));
        cairo_fill(cr);
    }
    HidingPatches(cr, kBack3Items, 320);
    Finish(c, 308);
    return c;
}

namespace {

Canvas Wisp(const Colour& c)
{
    Canvas w(96, 96);
    SoftDot(w.cr(), 48, 48, 48, c.WithAlpha(0.55), 0.8);
    SoftDot(w.cr(), 48, 48, 10, Colour::Hex(0xffffff, 0.9), 0.2);
    return w;
}

}  // namespace

SheetResult BuildBack3Sheet()
{
    SpriteSheet s;
    const int atlas = s.Atlas("back3-atlas.png", 2);
    // 0: two will-o'-the-wisps, each centred on the place its particle stands.
    {
        const int wispA = s.Image(atlas, Wisp(Colour::Hex(0x80c0ff)));
        const int wispB = s.Image(atlas, Wisp(Colour::Hex(0xa0ffb0)));
        s.Animation(0, {s.FrameOfImage(wispA, 48, 48), s.FrameOfImage(wispB, 48, 48)});
    }
    s.Animation(1, {s.Frame(atlas, Shaft(Colour::Hex(0xe8f0ff)), 0, 24)});
    ItemAnimation(s, atlas, 2, Item::Beetle);
    return Finish(s);
}

// ---- BACK4 ----------------------------------------------------------------------------------

namespace {

// The tower room's windows: where the scene behind shows.
void WindowPath(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 350, 330);
    cairo_line_to(cr, 350, 130);
    cairo_arc(cr, 418, 130, 68, M_PI, 2 * M_PI);
    cairo_line_to(cr, 486, 330);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 655, 105, 46, 0, 2 * M_PI);
    cairo_close_path(cr);
}

}  // namespace

Canvas Back4Scene()
{
    // The sky over the moor as seen from the tower. The game shows this picture's middle
    // enlarged 1.7 times behind the windows and swaying, so only texture x ~210-450, y ~100-290
    // is ever seen: everything the windows show is laid out there, in soft shapes and lights
    // that stay smooth when enlarged rather than in one-pixel detail. The horizon sits at the
    // foot of the great window, the moon in its upper left pane, the aurora crosses both.
    Canvas c(512, 512);
    cairo_t* cr = c.cr();
    Sky(c, 262, 0.9, 401, 260);
    HillBand(cr, 512, 512, 250, 7, Colour::Hex(0x5a4078), Colour::Hex(0x3a2c54), 402, 0.8, kHorizon.WithAlpha(0.5));
    HillBand(cr, 512, 512, 264, 9, Colour::Hex(0x2a2240), Colour::Hex(0x100c1c), 403, 1.0, kDusk.WithAlpha(0.35));
    // The moon and its halo.
    SoftDot(cr, 242, 158, 54, Colour::Hex(0xfff0d0, 0.16));
    SoftDot(cr, 242, 158, 26, Colour::Hex(0xfff4e0, 0.20));
    Crescent(cr, 242, 158, 15, Colour::Hex(0xfff4e0));
    // The aurora: ribbons brightest along their lower edge, fading upward.
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, 150, 214 + k * 6);
        cairo_curve_to(cr, 250, 150 + k * 5, 330, 230 + k * 4, 470, 130 + k * 6);
        cairo_set_line_width(cr, 14 - k * 3);
        SetColour(cr, Colour::Hex(k < 2 ? 0x70f0c0 : 0xa0ffe0, 0.07 + 0.03 * k));
        cairo_stroke(cr);
    }
    // A few bright stars with a glow, in both windows.
    Rng rng(405);
    for (int i = 0; i < 14; ++i) {
        const bool round = i < 5;
        const double x = round ? rng.Range(384, 428) : rng.Range(228, 306);
        const double y = round ? rng.Range(120, 162) : rng.Range(112, 230);
        SoftDot(cr, x, y, 3.5, Colour::Hex(0xe8f0ff, 0.35));
        SoftDot(cr, x, y, 1.3, Colour::Hex(0xffffff, 0.95), 0.4);
    }
    Grain(c, 0.01, 404);
    return c;
}

Canvas Back4Frame()
{
    // The keeper's room at the top of the tower: panelled walls, a beam, curtains at the great
    // window, the map on the wall, a cupboard, a shelf with an owl carved in stone, the
    // telescope and the desk. The windows are left clear for the sky behind.
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    c.Flush();
    for (int y = 0; y < 600; ++y) {
        uint32_t* row = c.Row(y);
        for (int x = 0; x < 800; ++x) {
            const int plank = x / 50;
            const double grain = Fbm(x / 6.0 + plank * 13, y / 90.0, 411, 3);
            const double v = 0.17 + 0.09 * grain + (x % 50 < 2 ? -0.07 : 0.0);
            const double r = v * 1.45, g = v * 0.98, b = v * 0.62;
            row[x] = 0xFF000000u | (static_cast<uint32_t>(std::clamp(r, 0.0, 1.0) * 255) << 16) |
                     (static_cast<uint32_t>(std::clamp(g, 0.0, 1.0) * 255) << 8) |
                     static_cast<uint32_t>(std::clamp(b, 0.0, 1.0) * 255);
        }
    }
    c.MarkDirty();
    // A solid piece of wood: its shadow on what is behind, a body lit from the candle's side
    // above, a bright top and left edge and a dark bottom and right one.
    auto box = [&](double x, double y, double w, double h, const Colour& tone) {
        for (int k = 3; k >= 1; --k) {
            cairo_rectangle(cr, x + k, y + 1.3 * k, w, h);
            SetColour(cr, Colour::Hex(0x0a0604, 0.14));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, x, y, w, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
        AddStop(p, 0, tone.Lighter(0.12));
        AddStop(p, 1, tone.Darker(0.3));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x + 0.5, y + h);
        cairo_line_to(cr, x + 0.5, y + 0.5);
        cairo_line_to(cr, x + w, y + 0.5);
        SetColour(cr, tone.Lighter(0.35).WithAlpha(0.8));
        cairo_stroke(cr);
        cairo_move_to(cr, x + w - 0.5, y + 1);
        cairo_line_to(cr, x + w - 0.5, y + h - 0.5);
        cairo_line_to(cr, x + 1, y + h - 0.5);
        SetColour(cr, tone.Darker(0.6).WithAlpha(0.9));
        cairo_stroke(cr);
    };
    // A solid piece: its far face lies a share `depth` of the way toward the room's vanishing
    // point at the middle of the screen, and the faces between show wherever the near face does
    // not cover them: the top of what stands below the eye, the side turned to the middle. The
    // top takes the candle's light, the sides are in shade.
    auto solid = [&](double x, double y, double w, double h, double depth, const Colour& tone) {
        const double vx = 400, vy = 300;
        const double bx = x + (vx - x) * depth, by = y + (vy - y) * depth;
        const double bw = w * (1 - depth), bh = h * (1 - depth);
        const double front[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        const double back[4][2] = {{bx, by}, {bx + bw, by}, {bx + bw, by + bh}, {bx, by + bh}};
        // top, right, bottom, left
        const Colour faces[4] = {tone.Lighter(0.16), tone.Darker(0.38), tone.Darker(0.5), tone.Darker(0.3)};
        for (int f = 0; f < 4; ++f) {
            const int a = f, b = (f + 1) % 4;
            cairo_move_to(cr, front[a][0], front[a][1]);
            cairo_line_to(cr, front[b][0], front[b][1]);
            cairo_line_to(cr, back[b][0], back[b][1]);
            cairo_line_to(cr, back[a][0], back[a][1]);
            cairo_close_path(cr);
            cairo_pattern_t* p = cairo_pattern_create_linear(front[a][0], front[a][1], back[a][0], back[a][1]);
            AddStop(p, 0, faces[f]);
            AddStop(p, 1, faces[f].Darker(0.25));
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        box(x, y, w, h, tone);
        // The grain of the wood along the longer side.
        Rng grain(static_cast<uint64_t>(x * 31 + y * 17 + w));
        cairo_save(cr);
        cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
        cairo_clip(cr);
        cairo_set_line_width(cr, 0.8);
        const bool across = w >= h;
        for (int i = 0; i < static_cast<int>((across ? h : w) / 3); ++i) {
            const double t = grain.Range(0, across ? h : w);
            const double wave = grain.Range(-1.5, 1.5);
            if (across) {
                cairo_move_to(cr, x, y + t);
                cairo_curve_to(cr, x + w * 0.3, y + t + wave, x + w * 0.7, y + t - wave, x + w, y + t);
            } else {
                cairo_move_to(cr, x + t, y);
                cairo_curve_to(cr, x + t + wave, y + h * 0.3, x + t - wave, y + h * 0.7, x + t, y + h);
            }
            SetColour(cr, tone.Darker(0.35).WithAlpha(0.25));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    };
    // Where a piece stands on the floor, the floor darkens under it.
    auto footing = [&](double x0, double x1, double y) {
        const double rx = (x1 - x0) / 2 + 14;
        cairo_save(cr);
        cairo_translate(cr, (x0 + x1) / 2, y);
        cairo_scale(cr, 1, 8 / rx);
        SoftDot(cr, 0, 0, rx, Colour::Hex(0x050302, 0.6));
        cairo_restore(cr);
    };
    // The floor: boards running away toward the back wall, lit near the desk's candle.
    {
        cairo_rectangle(cr, 0, 540, 800, 60);
        FillVertical(cr, 540, 600, Colour::Hex(0x2a1e14), Colour::Hex(0x140d08));
        cairo_set_line_width(cr, 1);
        for (int k = -12; k <= 12; ++k) {
            cairo_move_to(cr, 400 + k * 36, 540);
            cairo_line_to(cr, 400 + k * 58, 600);
            SetColour(cr, Colour::Hex(0x0a0604, 0.6));
            cairo_stroke(cr);
        }
        SoftDot(cr, 690, 560, 120, kLantern.WithAlpha(0.12));
        cairo_move_to(cr, 0, 540.5);
        cairo_line_to(cr, 800, 540.5);
        SetColour(cr, Colour::Hex(0x0a0604, 0.8));
        cairo_stroke(cr);
    }
    // The beam under the ceiling (304, 46) and the shelf top right (777, 85).
    box(0, 28, 800, 34, Colour::Hex(0x5f3f23));
    box(716, 78, 84, 14, Colour::Hex(0x6e4b31));
    for (double x : {60.0, 300.0, 560.0})
        box(x, 62, 16, 22, Colour::Hex(0x4a3018));
    // The stone round the windows.
    cairo_new_path(cr);
    cairo_move_to(cr, 336, 345);
    cairo_line_to(cr, 336, 130);
    cairo_arc(cr, 418, 130, 82, M_PI, 2 * M_PI);
    cairo_line_to(cr, 500, 345);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x4a4450));
    cairo_fill(cr);
    CirclePath(cr, 655, 105, 58);
    cairo_fill(cr);
    // Curtains: in shadow left (322, 269), in the candle's light right (514, 215).
    for (int side : {-1, 1}) {
        const double x0 = side < 0 ? 296 : 500, x1 = side < 0 ? 350 : 542;
        const Colour tone = Colour::Hex(side < 0 ? 0x5b2210 : 0x6b4a29);
        cairo_move_to(cr, x0, 64);
        cairo_line_to(cr, x1, 64);
        cairo_curve_to(cr, x1 - side * 6, 200, x1 + side * 10, 300, x1 - side * 14, 380);
        cairo_line_to(cr, x0, 380);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
        for (int k = 0; k <= 6; ++k)
            AddStop(p, k / 6.0, k % 2 ? tone.Darker(0.3) : tone.Lighter(0.05));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // A chest under the window (445, 369) and a chair before it (377, 467).
    footing(360, 490, 540);
    for (double x : {366.0, 476.0})
        solid(x, 412, 8, 128, 0.04, Colour::Hex(0x2a1c10));
    solid(360, 352, 130, 60, 0.14, Colour::Hex(0x312112));
    solid(360, 352, 130, 8, 0.14, Colour::Hex(0x4a3018));
    for (double x : {374.0, 472.0})
        box(x, 360, 5, 52, Colour::Hex(0x3a3a40));
    Rivet(cr, 425, 380, 4);
    const Colour chair = Colour::Hex(0x5b4128);
    footing(348, 412, 540);
    solid(352, 380, 8, 62, 0.03, chair);
    solid(400, 380, 8, 62, 0.03, chair);
    solid(360, 388, 40, 36, 0.03, chair.Darker(0.1));  // the back's panel
    solid(352, 450, 8, 90, 0.03, chair);
    solid(400, 450, 8, 90, 0.03, chair);
    solid(350, 436, 60, 12, 0.10, chair.Lighter(0.05));  // the seat
    solid(352, 448, 56, 22, 0.03, chair);                // the rail under it
    // The map of the moor on the left wall (178, 114).
    solid(120, 80, 118, 84, 0.03, Colour::Hex(0x5a3a1a));
    box(126, 86, 106, 72, Colour::Hex(0xb38b51));
    cairo_move_to(cr, 134, 140);
    cairo_curve_to(cr, 160, 110, 190, 150, 224, 100);
    SetColour(cr, Colour::Hex(0x5a3a1a, 0.8));
    cairo_set_line_width(cr, 1.5);
    const double dash[2] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A framed picture (86, 253) and the bookshelf.
    solid(60, 220, 56, 66, 0.03, Colour::Hex(0x372b24));
    box(66, 226, 44, 54, Colour::Hex(0x1c2030));
    Crescent(cr, 88, 246, 9, Colour::Hex(0xd8c890, 0.8));
    Rng rng(412);
    for (int shelf = 0; shelf < 3; ++shelf) {
        const double y = 190 + shelf * 70;
        solid(140, y + 52, 150, 8, 0.08, Colour::Hex(0x3a2210));
        for (double x = 144; x < 284;) {
            const double w = rng.Range(8, 15), h = rng.Range(34, 48);
            static const uint32_t kSpines[5] = {0x5a2020, 0x204a3a, 0x3a3068, 0x6a5020, 0x4a2a4a};
            box(x, y + 52 - h, w, h, Colour::Hex(kSpines[rng.Int(5)]));
            x += w + 1;
        }
    }
    // The cupboard at the left edge (12, 388), (24, 502), (63, 576), under its cornice.
    footing(0, 96, 556);
    solid(0, 360, 92, 196, 0.10, Colour::Hex(0x31271b));
    solid(0, 348, 100, 14, 0.10, Colour::Hex(0x3a2e20));
    box(6, 370, 36, 110, Colour::Hex(0x22170f));
    box(48, 370, 36, 110, Colour::Hex(0x2a1e14));
    box(6, 490, 78, 58, Colour::Hex(0x31271b).Darker(0.1));
    for (double x : {38.0, 52.0})
        Rivet(cr, x, 428, 2.2);
    // The shelf bracket top left (32, 57) on the beam.
    box(20, 40, 26, 30, Colour::Hex(0x3e3028));
    // The stone owl on its bracket (639, 197).
    box(606, 222, 70, 8, Colour::Hex(0x4a3018));
    Owl(cr, 639, 196, 46, 0.0);
    cairo_save(cr);
    cairo_rectangle(cr, 600, 160, 80, 64);
    cairo_clip(cr);
    SetColour(cr, Colour::Hex(0xaaa095, 0.78));
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_COLOR);
    cairo_paint(cr);
    cairo_restore(cr);
    // The brass telescope on its stand (731, 323).
    cairo_move_to(cr, 700, 350);
    cairo_line_to(cr, 770, 296);
    cairo_line_to(cr, 776, 304);
    cairo_line_to(cr, 706, 358);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0xc69953));
    cairo_fill(cr);
    cairo_move_to(cr, 732, 330);
    cairo_line_to(cr, 712, 430);
    cairo_move_to(cr, 732, 330);
    cairo_line_to(cr, 752, 430);
    SetColour(cr, Colour::Hex(0x3a2210));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The desk with a candle and a globe, its drawers under the top.
    const Colour desk = Colour::Hex(0x3a2210);
    footing(570, 780, 560);
    solid(575, 446, 14, 114, 0.04, desk);
    solid(760, 446, 14, 114, 0.04, desk);
    solid(589, 446, 171, 30, 0.06, desk.Darker(0.1));
    for (double x : {632.0, 717.0}) {
        box(x - 30, 452, 60, 18, desk.Darker(0.05));
        Rivet(cr, x, 461, 2.4);
    }
    solid(560, 430, 230, 16, 0.16, desk);
    SoftDot(cr, 700, 400, 70, kLantern.WithAlpha(0.3));
    box(695, 400, 10, 30, Colour::Hex(0xe8dcc0));
    CirclePath(cr, 620, 398, 24);
    cairo_pattern_t* globe = cairo_pattern_create_radial(612, 390, 4, 620, 398, 24);
    AddStop(globe, 0, Colour::Hex(0x8ab0c0));
    AddStop(globe, 1, Colour::Hex(0x2a4050));
    cairo_set_source(cr, globe);
    cairo_fill(cr);
    cairo_pattern_destroy(globe);
    // Where the keys hide.
    HidingPatches(cr, kBack4Items, 420);
    // Cut the windows out, then frame them.
    cairo_save(cr);
    WindowPath(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    WindowPath(cr);
    BrassRail(cr, 5);
    cairo_move_to(cr, 418, 62);
    cairo_line_to(cr, 418, 330);
    cairo_move_to(cr, 350, 200);
    cairo_line_to(cr, 486, 200);
    cairo_move_to(cr, 609, 105);
    cairo_line_to(cr, 701, 105);
    cairo_move_to(cr, 655, 59);
    cairo_line_to(cr, 655, 151);
    BrassRail(cr, 3);
    Vignette(cr, 800, 600, Colour::Hex(0x000000), 0.5);
    return c;
}

namespace {

Canvas HangingLamp(double flicker)
{
    // Hangs from the origin on a long chain: the game rocks it about the pivot.
    Canvas c(70, 200);
    cairo_t* cr = c.cr();
    cairo_set_line_width(cr, 1.6);
    for (double y = 2; y < 110; y += 6) {
        cairo_save(cr);
        cairo_translate(cr, 35, y);
        cairo_scale(cr, 0.7, 1.4);
        cairo_arc(cr, 0, 0, 2.2, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Colour::Hex(0x8a6a3a));
        cairo_stroke(cr);
    }
    c.Paint(Lantern(60, 96, 1.0, flicker, false), 5, 104);
    return c;
}

}  // namespace

SheetResult BuildBack4Sheet()
{
    SpriteSheet s;
    const int atlas = s.Atlas("back4-atlas.png", 2);
    {
        std::vector<int> frames;
        const double flicker[6] = {0.0, 0.5, 1.0, 0.4, 0.8, 0.2};
        for (double f : flicker)
            frames.push_back(s.Frame(atlas, HangingLamp(f), 35, 0, 9));
        s.Animation(0, frames);
    }
    s.Animation(1, {s.Frame(atlas, Glow(200, kLantern.WithAlpha(0.7)), 100, 100 - 160)});
    s.Animation(2, {s.Frame(atlas, Shaft(Colour::Hex(0xffe8c8)), 0, 24)});
    ItemAnimation(s, atlas, 3, Item::Key);
    return Finish(s);
}

}  // namespace content
