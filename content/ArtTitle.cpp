// The pictures around the game: the intro's atlas (entry 0), the loading picture (entry 8), the
// chapter pictures of the map (entries 21 to 35), the title logo, the splash and the "about"
// page that "play.url" opens.

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Content.h"
#include "content/Look.h"
#include "content/Scenery.h"

namespace content {

using namespace look;
using namespace scenery;

namespace {

// A word in the title style: brass letters with a dark edge and a warm glow behind.
// The size shrinks until the text is at most maxWidth wide.
void TitleText(Canvas& c, const std::string& text, Face face, double size, double cx, double baseline,
               double glow = 1.0, double maxWidth = 1e9)
{
    cairo_t* cr = c.cr();
    SetFont(cr, face, size);
    while (size > 8 && TextWidth(cr, text) > maxWidth) {
        size -= 1;
        SetFont(cr, face, size);
    }
    Canvas shade(c.Width(), c.Height());
    SetFont(shade.cr(), face, size);
    CentredTextPath(shade.cr(), text, cx, baseline);
    SetColour(shade.cr(), kLantern.WithAlpha(0.8 * glow));
    cairo_set_line_width(shade.cr(), size * 0.12);
    cairo_stroke_preserve(shade.cr());
    cairo_fill(shade.cr());
    Blur(shade, static_cast<int>(size * 0.16));
    c.Paint(shade, 0, 0, glow > 0 ? 1.0 : 0.0);
    CentredTextPath(cr, text, cx, baseline);
    SetColour(cr, Colour::Hex(0x1a0c04));
    cairo_set_line_width(cr, std::max(2.0, size * 0.07));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - fe.ascent * 0.8, 0, baseline + fe.descent * 0.3);
    AddStop(p, 0, Colour::Hex(0xfff8dc));
    AddStop(p, 0.45, Colour::Hex(0xf2cf78));
    AddStop(p, 0.55, Colour::Hex(0xd0a048));
    AddStop(p, 1, Colour::Hex(0x8a5a20));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The game's emblem: a shield with a lantern and a quill crossed over the moor.
void Emblem(cairo_t* cr, double cx, double cy, double w, double h)
{
    auto shield = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w / 2, cy - h / 2 + 12);
        cairo_curve_to(cr, cx - w / 4, cy - h / 2 - 4, cx + w / 4, cy - h / 2 - 4, cx + w / 2, cy - h / 2 + 12);
        cairo_line_to(cr, cx + w / 2, cy + h * 0.05);
        cairo_curve_to(cr, cx + w / 2, cy + h * 0.32, cx + w * 0.2, cy + h * 0.44, cx, cy + h / 2);
        cairo_curve_to(cr, cx - w * 0.2, cy + h * 0.44, cx - w / 2, cy + h * 0.32, cx - w / 2, cy + h * 0.05);
        cairo_close_path(cr);
    };
    shield();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    AddStop(p, 0, kNight);
    AddStop(p, 0.55, kViolet);
    AddStop(p, 0.8, kDusk);
    AddStop(p, 1, kEmber.Darker(0.3));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    shield();
    cairo_clip(cr);
    StarField(cr, cx - w / 2, cy - h / 2, w, h * 0.5, 40, 901);
    Crescent(cr, cx + w * 0.22, cy - h * 0.28, w * 0.09, Colour::Hex(0xfff4e0));
    cairo_move_to(cr, cx - w / 2, cy + h * 0.22);
    cairo_curve_to(cr, cx - w / 4, cy + h * 0.12, cx + w / 4, cy + h * 0.26, cx + w / 2, cy + h * 0.16);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy + h / 2);
    cairo_close_path(cr);
    SetColour(cr, Colour::Hex(0x161228));
    cairo_fill(cr);
    cairo_restore(cr);
    // The lantern in the middle, the quill across it.
    SoftDot(cr, cx, cy + h * 0.02, w * 0.42, kLantern.WithAlpha(0.35));
    Canvas lantern = Lantern(static_cast<int>(w * 0.34), static_cast<int>(h * 0.42), 1.0, 0.5, false);
    cairo_set_source_surface(cr, lantern.Surface(), cx - w * 0.17, cy - h * 0.2);
    lantern.Flush();
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.75);
    cairo_move_to(cr, -w * 0.42, 0);
    cairo_curve_to(cr, -w * 0.1, -h * 0.07, w * 0.25, -h * 0.08, w * 0.42, -h * 0.01);
    cairo_curve_to(cr, w * 0.2, h * 0.045, -w * 0.15, h * 0.05, -w * 0.42, 0);
    cairo_close_path(cr);
    cairo_pattern_t* q = cairo_pattern_create_linear(-w * 0.4, 0, w * 0.4, 0);
    AddStop(q, 0, Colour::Hex(0xd8c8f0));
    AddStop(q, 1, Colour::Hex(0xfffaf0));
    cairo_set_source(cr, q);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(q);
    SetColour(cr, Colour::Hex(0x3a2a48));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_move_to(cr, -w * 0.42, 0);
    cairo_line_to(cr, w * 0.42, -h * 0.01);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    shield();
    BrassRail(cr, 6);
    shield();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 0.9, 0.92);
    cairo_translate(cr, -cx, -cy);
    shield();
    cairo_restore(cr);
    SetColour(cr, kBrassLight.WithAlpha(0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A seamless tile of the intro's backdrop: indigo damask with a brass lattice and stars.
Canvas IntroTile()
{
    const int S = 157;
    Canvas c(S, S);
    cairo_t* cr = c.cr();
    c.Flush();
    for (int y = 0; y < S; ++y) {
        uint32_t* row = c.Row(y);
        for (int x = 0; x < S; ++x) {
            const double n = Fbm(x * 8.0 / S, y * 8.0 / S, 951, 3, 8);
            const double v = 0.75 + 0.25 * n;
            row[x] = 0xFF000000u | (static_cast<uint32_t>(0x1a * v) << 16) | (static_cast<uint32_t>(0x18 * v) << 8) |
                     static_cast<uint32_t>(0x44 * v);
        }
    }
    c.MarkDirty();
    // A diamond lattice whose lines meet the tile's edges where its neighbours continue them.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const double ox = dx * S, oy = dy * S;
            cairo_move_to(cr, ox + S / 2.0, oy);
            cairo_line_to(cr, ox + S, oy + S / 2.0);
            cairo_line_to(cr, ox + S / 2.0, oy + S);
            cairo_line_to(cr, ox, oy + S / 2.0);
            cairo_close_path(cr);
        }
    SetColour(cr, kBrass.WithAlpha(0.22));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A small four-point star at each lattice crossing and in each diamond.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const double ox = dx * S, oy = dy * S;
            Twinkle(cr, ox + S / 2.0, oy, 5, kBrassLight.WithAlpha(0.45));
            Twinkle(cr, ox, oy + S / 2.0, 5, kBrassLight.WithAlpha(0.45));
            Twinkle(cr, ox + S / 2.0, oy + S / 2.0, 9, Colour::Hex(0xfff0d0, 0.35));
            Twinkle(cr, ox, oy, 9, Colour::Hex(0xfff0d0, 0.35));
        }
    return c;
}

}  // namespace

Canvas IntroAtlas()
{
    Canvas c(512, 512);
    cairo_t* cr = c.cr();
    // Emblem: (0, 0)-(196, 262), drawn centred on (100, 130).
    Emblem(cr, 98, 132, 176, 240);
    // Title: (260, 0)-(508, 88) and (275, 94)-(494, 135).
    {
        Canvas line(248, 88);
        TitleText(line, "Quillmoor", Face::SerifCondensedBold, 52, 124, 60, 0.8, 212);
        c.Paint(line, 260, 0);
        Canvas sub(219, 41);
        TitleText(sub, "a puzzle of lanterns", Face::SerifItalic, 19, 109.5, 26, 0.5, 196);
        c.Paint(sub, 275, 94);
    }
    // Glow: (0, 320)-(195, 510), centred on (97, 97) of it, fading out before its edges.
    SoftDot(cr, 97, 320 + 97, 92, Colour::Hex(0xffc870, 0.75), 0.4);
    // Sparkle: (26, 272)-(68, 309).
    Twinkle(cr, 47, 290, 18, Colour::Hex(0xffffff));
    // Tile: (355, 355)-(512, 512).
    c.Paint(IntroTile(), 355, 355);
    return c;
}

Canvas LoadingPicture()
{
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    Sky(c, 420, 1.0, 801, 300);
    Moor(c, 420, 500, 802);
    Heather(cr, 0, 800, 500, 600, 220, 803, 0.7);
    // The title over the moor and a great lantern below it.
    // A lantern on a shepherd's crook planted in the heather.
    cairo_move_to(cr, 452, 560);
    cairo_line_to(cr, 452, 232);
    cairo_curve_to(cr, 452, 196, 404, 196, 404, 226);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Colour::Hex(0x1a120c));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 4);
    SetColour(cr, Colour::Hex(0x4a3020));
    cairo_stroke(cr);
    SoftDot(cr, 404, 300, 150, kLantern.WithAlpha(0.35));
    SoftDot(cr, 404, 300, 60, kLanternHot.WithAlpha(0.35));
    c.Paint(Lantern(70, 140, 1.0, 0.5, true), 369, 220);
    TitleText(c, "Quillmoor", Face::SerifBold, 78, 400, 160);
    // The bar the loading fills: x 290-510, y 564-585, shown full (the game covers what is
    // still to load), in a brass case.
    RoundedRect(cr, 282, 557, 236, 35, 9);
    SetColour(cr, Colour::Hex(0x0a0818));
    cairo_fill_preserve(cr);
    BrassRail(cr, 3);
    cairo_rectangle(cr, 290, 564, 220, 21);
    cairo_pattern_t* bar = cairo_pattern_create_linear(0, 564, 0, 585);
    AddStop(bar, 0, kLanternHot);
    AddStop(bar, 0.5, kLantern);
    AddStop(bar, 1, Colour::Hex(0xd86a20));
    cairo_set_source(cr, bar);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
    for (int x = 300; x < 510; x += 20) {
        cairo_move_to(cr, x + 0.5, 565);
        cairo_line_to(cr, x + 0.5, 584);
    }
    SetColour(cr, Colour::Hex(0xffffff, 0.25));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Grain(c, 0.025, 804);
    return c;
}

Canvas ChapterPicture(int index)
{
    // Three chapters, five pictures each: the same place with one more light each time, so
    // that a pair shown one after the other lights a lantern.
    const int chapter = index / 5, step = index % 5;
    Canvas c(512, 384);
    cairo_t* cr = c.cr();
    const uint64_t seed = 1000 + chapter * 10;
    // Night falls through a chapter: the sky's warmth fades step by step while the stars come
    // out, and the lights below answer it.
    Sky(c, 250, (0.95 - 0.15 * chapter) * (1.0 - 0.17 * step), seed, 90 + 70 * step);
    Moor(c, 252, 300, seed + 1);
    // The newest light stands out with a halo of its own.
    auto newest = [&](double x, double y, const Colour& glow) {
        SoftDot(cr, x, y, 70, glow.WithAlpha(0.30));
        Twinkle(cr, x, y, 14, Colour::Hex(0xffffff, 0.85));
    };
    Rng rng(seed + 2);
    const int lights = step + 1;
    if (chapter == 0) {
        // The village: five cottages, their windows lit one by one.
        const double houses[5][3] = {
            {90, 300, 1.1}, {180, 285, 0.8}, {290, 305, 1.2}, {380, 290, 0.9}, {450, 310, 1.0}};
        for (int i = 0; i < 5; ++i) {
            if (i < lights)
                LightPool(cr, houses[i][0], houses[i][1] + 6, 60 * houses[i][2], 14 * houses[i][2],
                          kLantern.WithAlpha(0.35));
            Cottage(cr, houses[i][0], houses[i][1], houses[i][2], i < lights);
        }
        Heather(cr, 0, 512, 310, 384, 120, seed + 3, 0.8);
        newest(houses[step][0], houses[step][1] - 14 * houses[step][2], kLantern);
    } else if (chapter == 1) {
        // The wood: lanterns in the branches.
        for (int i = 0; i < 7; ++i)
            Tree(cr, 30 + i * 75 + rng.Range(-15, 15), 330, rng.Range(200, 260), Colour::Hex(0x0c0a16), seed + 4 + i,
                 1.0);
        for (int i = 0; i < 5; ++i) {
            const double x = 70 + i * 90, y = 120 + (i % 2) * 50;
            cairo_move_to(cr, x, y - 40);
            cairo_line_to(cr, x, y);
            SetColour(cr, Colour::Hex(0x2a2030));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            if (i < lights)
                SoftDot(cr, x, y + 20, 36, kLantern.WithAlpha(0.4));
            c.Paint(Lantern(24, 44, i < lights ? 1.0 : 0.0, 0.5, false), x - 12, y);
        }
        cairo_rectangle(cr, 0, 330, 512, 54);
        SetColour(cr, Colour::Hex(0x0c0a12));
        cairo_fill(cr);
        for (int i = 0; i < lights; ++i)
            LightPool(cr, 70 + i * 90, 334, 50, 8, kLantern.WithAlpha(0.30));
        newest(70 + step * 90, 120 + (step % 2) * 50 + 24, kLantern);
    } else {
        // The stone circle: runes on the stones wake one by one.
        Water(c, 0, 290, 512, 330, seed + 5);
        for (int i = 0; i < 5; ++i) {
            const double x = 70 + i * 93, base = 350 - std::abs(i - 2) * 10;
            StandingStone(cr, x, base, 40, 110 - std::abs(i - 2) * 16, (i - 2) * 0.03, Colour::Hex(0x6a6478),
                          seed + 6 + i);
            if (i < lights) {
                SoftDot(cr, x, base - 50, 30, Colour::Hex(0x90d0ff, 0.5));
                StarPath(cr, x, base - 50, 4, 8, 3);
                SetColour(cr, Colour::Hex(0xd0f0ff));
                cairo_fill(cr);
            }
        }
        Heather(cr, 0, 512, 340, 384, 80, seed + 7, 0.6);
        newest(70 + step * 93, 350 - std::abs(step - 2) * 10 - 50, Colour::Hex(0x90d0ff));
    }
    // The warm light of what is lit gathers over the land.
    cairo_rectangle(cr, 0, 250, 512, 134);
    cairo_pattern_t* warm = cairo_pattern_create_linear(0, 250, 0, 384);
    AddStop(warm, 0, kLantern.WithAlpha(0));
    AddStop(warm, 1, kLantern.WithAlpha(0.035 * lights));
    cairo_set_source(cr, warm);
    cairo_fill(cr);
    cairo_pattern_destroy(warm);
    // The moon climbs as the lights grow.
    Crescent(cr, 430 - step * 40, 110 - step * 18, 18, Colour::Hex(0xfff4e0));
    // A brass frame round the picture.
    RoundedRect(cr, 3, 3, 506, 378, 10);
    BrassRail(cr, 6);
    RoundedRect(cr, 10, 10, 492, 364, 6);
    SetColour(cr, Colour::Hex(0x000000, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Grain(c, 0.03, seed + 9);
    return c;
}

Canvas LogoPicture()
{
    Canvas c(500, 130);
    cairo_t* cr = c.cr();
    TitleText(c, "Quillmoor", Face::SerifBold, 72, 250, 84, 0.9, 420);
    // A quill stroke under the name.
    cairo_move_to(cr, 90, 108);
    cairo_curve_to(cr, 190, 98, 320, 120, 410, 102);
    SetColour(cr, Colour::Hex(0x1a0c04, 0.8));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, kBrassLight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Twinkle(cr, 410, 102, 11, Colour::Hex(0xffffff));
    return c;
}

Canvas SplashPicture()
{
    Canvas c(800, 600);
    cairo_t* cr = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(400, 280, 40, 400, 300, 520);
    AddStop(p, 0, Colour::Hex(0x2a2250));
    AddStop(p, 1, Colour::Hex(0x05040e));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    StarField(cr, 0, 0, 800, 600, 160, 701, 0.6);
    Emblem(cr, 400, 250, 150, 204);
    SetFont(cr, Face::Serif, 22);
    CentredTextPath(cr, "the Quillmoor lantern keepers", 400, 420);
    SetColour(cr, kParchment);
    cairo_fill(cr);
    SetFont(cr, Face::SerifItalic, 16);
    CentredTextPath(cr, "present", 400, 450);
    SetColour(cr, kParchment.WithAlpha(0.7));
    cairo_fill(cr);
    return c;
}

std::string AboutPage()
{
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>About Quillmoor</title>
<style>
  body { margin: 0; min-height: 100vh; background: radial-gradient(circle at 50% 30%, #2a2250, #07060f);
         color: #eadbb2; font-family: "DejaVu Serif", Georgia, serif; }
  main { max-width: 40em; margin: 0 auto; padding: 3em 1.5em; text-align: center; }
  img { max-width: 100%; }
  h1 { font-size: 1.2em; color: #f6e0a0; font-weight: normal; letter-spacing: 0.1em; }
  p { line-height: 1.6; }
  .small { color: #b99a62; font-size: 0.85em; }
</style>
</head>
<body>
<main>
  <img src="logodata/logo.png" alt="Quillmoor">
  <h1>A tile puzzle on the moor at dusk</h1>
  <p>Click groups of three or more tiles of one colour to clear them. Collect the goal tiles,
  charge the powers of the wheel and keep the board from filling up, level after level, across
  the hundred lanterns of the moor.</p>
  <p>Four chapters, four ways to play &mdash; Push, Drop, Refill and Puzzle &mdash; timed and
  endless challenges, and hidden acorns, beetles and keys waiting at the end of each chapter.</p>
  <p>Thank you for playing!</p>
  <p class="small">Quillmoor 1.0.066 &middot; made with SDL, cairo, FreeType, libpng, libjpeg, zlib,
  Ogg Vorbis and the DejaVu typefaces.</p>
</main>
</body>
</html>
)";
}

}  // namespace content
