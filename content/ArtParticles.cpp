// The particle sprite file (media entry 7): sparks, rings, flares, shards and smoke. Every piece
// is centred on its particle (drawn under its scale and turn) and white or light, since most are
// tinted; the tile shards keep their places inside the tile they broke from.

#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "content/Look.h"

namespace content {

using namespace look;

namespace {

// Draws small sprites with cairo and packs them into one atlas as numbered animations. Most
// helpers return a finished canvas by value and share no state, so each can be changed alone;
// BuildParticleSheet passes the result to the sheet. TileShards works differently: it adds its own
// frames to the sheet and appends their numbers to the caller's list. Inside a helper the drawing
// order matters, since later shapes lie on top and a blur softens only what is already there.
// Irregular shapes take their randomness from a seed given by the caller.
Canvas Spark(int size, double core)
{
    Canvas c(size, size);
    const double C = size / 2.0;
    SoftDot(c.cr(), C, C, C, Colour::Hex(0xffffff, 0.55), 1.5);
    SoftDot(c.cr(), C, C, C * core, Colour::Hex(0xffffff), 0.2);
    return c;
}

Canvas GlintSpark(int size)
{
    Canvas c(size, size);
    const double C = size / 2.0;
    SoftDot(c.cr(), C, C, C * 0.7, Colour::Hex(0xffffff, 0.6));
    Twinkle(c.cr(), C, C, C, Colour::Hex(0xffffff));
    return c;
}

Canvas Ring(int size)
{
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double C = size / 2.0;
    // The gradient ends at the canvas edge with alpha 0, and cairo extends that last stop outward,
    // so painting the whole square leaves the corners clear. At size 64 the brightest band lies
    // 0.72 * 32, about 23 pixels, from the centre.
    cairo_pattern_t* p = cairo_pattern_create_radial(C, C, 0, C, C, C);
    AddStop(p, 0.0, Colour::Hex(0xffffff, 0.0));
    AddStop(p, 0.45, Colour::Hex(0xffffff, 0.10));
    AddStop(p, 0.72, Colour::Hex(0xffffff, 0.85));
    AddStop(p, 0.82, Colour::Hex(0xffffff, 0.55));
    AddStop(p, 1.0, Colour::Hex(0xffffff, 0.0));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return c;
}

// With rays at 0 the loop, and its division by rays, never runs, leaving just the glow and the
// core; animation 17 uses this.
Canvas Flare(int size, int rays, double rayAlpha)
{
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double C = size / 2.0;
    SoftDot(cr, C, C, C, Colour::Hex(0xffffff, 0.5), 1.2);
    for (int i = 0; i < rays; ++i) {
        const double a = i * 2 * M_PI / rays;
        // Even rays are full length and odd ones 0.6 of it: with 4 rays at size 32, those at 0 and
        // 180 degrees reach 16 pixels and the other two 9.6. An odd count would put two long rays
        // side by side, the last and the first.
        const double len = C * (i % 2 == 0 ? 1.0 : 0.6);
        cairo_pattern_t* p = cairo_pattern_create_linear(C, C, C + len * std::cos(a), C + len * std::sin(a));
        AddStop(p, 0, Colour::Hex(0xffffff, rayAlpha));
        AddStop(p, 1, Colour::Hex(0xffffff, 0));
        cairo_set_source(cr, p);
        const double w = size * 0.03;
        // Each ray is a thin triangle: two base points w to either side of the centre, square to
        // the ray, and a tip at len.
        cairo_move_to(cr, C + w * std::cos(a + M_PI / 2), C + w * std::sin(a + M_PI / 2));
        cairo_line_to(cr, C + len * std::cos(a), C + len * std::sin(a));
        cairo_line_to(cr, C + w * std::cos(a - M_PI / 2), C + w * std::sin(a - M_PI / 2));
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Drawn last, so that the core covers the point where the ray bases cross.
    SoftDot(cr, C, C, C * 0.25, Colour::Hex(0xffffff), 0.2);
    return c;
}

Canvas Flash(int size)
{
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double C = size / 2.0;
    StarPath(cr, C, C, 8, C, C * 0.35);
    SetColour(cr, Colour::Hex(0xffffff, 0.9));
    cairo_fill(cr);
    // The blur comes before the core is drawn, so it softens the star alone.
    Blur(c, 4);
    SoftDot(cr, C, C, C * 0.6, Colour::Hex(0xffffff), 0.3);
    return c;
}

// A glassy shard pointing along +x.
Canvas Shard(int w, int h, uint64_t seed)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    Rng rng(seed);
    // The four corners stay a pixel inside the canvas, except that the tip's height varies by up
    // to 1 about the middle. Each takes one random number in turn, so adding or moving a draw
    // reshapes the later corners for the same seed.
    cairo_move_to(cr, w - 1, h / 2.0 + rng.Range(-1, 1));
    cairo_line_to(cr, w * rng.Range(0.3, 0.5), 1);
    cairo_line_to(cr, 1, h * rng.Range(0.4, 0.6));
    cairo_line_to(cr, w * rng.Range(0.3, 0.5), h - 1);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    AddStop(p, 0, Colour::Hex(0xffffff, 0.95));
    AddStop(p, 1, Colour::Hex(0xd8e4ff, 0.6));
    cairo_set_source(cr, p);
    // Preserve keeps the outline for the stroke below; a plain fill would clear the path.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Colour::Hex(0xffffff, 0.9));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    return c;
}

Canvas Smoke(uint64_t seed)
{
    Canvas c(40, 40);
    cairo_t* cr = c.cr();
    Rng rng(seed);
    for (int i = 0; i < 7; ++i)
        SoftDot(cr, 20 + rng.Range(-8, 8), 20 + rng.Range(-8, 8), rng.Range(8, 13), Colour::Hex(0xffffff, 0.45));
    return c;
}

// The six pieces a tile of a kind breaks into: a 3 x 2 cut of its picture, each piece placed
// where it was in the tile.
void TileShards(SpriteSheet& s, int atlas, int kind, std::vector<int>& frames)
{
    Canvas tile(32, 32);
    TileArt(tile.cr(), 0, 0, 32, kind, false, false, false);
    // Two slanted vertical cuts and a bent horizontal one: pieces that look broken.
    const double cutTop[4] = {0, 11, 22, 32}, cutBottom[4] = {0, 9, 20, 32};
    // Heights of the horizontal cut at the four column edges. Both rows read the same values, so
    // the upper and lower pieces meet without a gap.
    const double bend[4] = {14, 17, 13, 16};
    // Gives the x of cut i at height y by moving evenly from its top to its bottom position:
    // cutX(1, 17) is 11 - 2 * 17 / 32, about 9.94. Cuts 0 and 3 stay at 0 and 32, the tile's own
    // sides.
    auto cutX = [&](int i, double y) { return cutTop[i] + (cutBottom[i] - cutTop[i]) * y / 32.0; };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // A fresh canvas of the tile's size lets the cuts use tile coordinates, and starts
            // without the previous piece's clip, which cairo would otherwise intersect with the
            // new one.
            Canvas piece(32, 32);
            cairo_t* cr = piece.cr();
            if (row == 0) {
                cairo_move_to(cr, cutX(col, 0), 0);
                cairo_line_to(cr, cutX(col + 1, 0), 0);
                cairo_line_to(cr, cutX(col + 1, bend[col + 1]), bend[col + 1]);
                cairo_line_to(cr, cutX(col, bend[col]), bend[col]);
            } else {
                cairo_move_to(cr, cutX(col, bend[col]), bend[col]);
                cairo_line_to(cr, cutX(col + 1, bend[col + 1]), bend[col + 1]);
                cairo_line_to(cr, cutX(col + 1, 32), 32);
                cairo_line_to(cr, cutX(col, 32), 32);
            }
            cairo_close_path(cr);
            // Must precede the paint, so that only the part of the tile inside the outline lands
            // on the piece.
            cairo_clip(cr);
            piece.Paint(tile, 0, 0);
            int x, y, w, h;
            // A piece with no ink adds no frame, so the list can hold fewer than six and later
            // pieces move up in it.
            if (!piece.InkBounds(x, y, w, h))
                continue;
            Canvas cut(w, h);
            // Moves the ink's corner from (x, y) to (0, 0) of the trimmed canvas; the same
            // negative pair given to Frame makes up for the shift.
            cut.Paint(piece, -x, -y);
            // The piece is drawn at the tile's top-left: its offset is where it sat.
            frames.push_back(s.Frame(atlas, std::move(cut), -x, -y));
        }
}

Canvas LockPiece(int piece)
{
    Canvas c(14, 14);
    cairo_t* cr = c.cr();
    switch (piece) {
    case 0:
        // With y pointing down, the arc from pi to 2 pi is the upper half of the circle, left open
        // at the bottom.
        cairo_arc(cr, 7, 9, 5, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, 2.2);
        SetColour(cr, Colour::Hex(0xc0c4d0));
        cairo_stroke(cr);
        break;
    case 1:
        RoundedRect(cr, 2, 3, 10, 8, 2);
        // RoundedRect takes a width and height, but BrassFill gets the opposite corner: 2 + 10 =
        // 12 and 3 + 8 = 11.
        BrassFill(cr, 2, 3, 12, 11);
        break;
    case 2:
        cairo_move_to(cr, 1, 3);
        cairo_line_to(cr, 13, 5);
        cairo_line_to(cr, 12, 8);
        cairo_line_to(cr, 2, 7);
        cairo_close_path(cr);
        SetColour(cr, Colour::Hex(0x9094a0));
        cairo_fill(cr);
        break;
    default:
        cairo_move_to(cr, 3, 2);
        cairo_line_to(cr, 11, 4);
        cairo_line_to(cr, 8, 12);
        cairo_close_path(cr);
        BrassFill(cr, 3, 2, 11, 12);
        break;
    }
    return c;
}

Canvas BombShot()
{
    Canvas c(36, 36);
    cairo_t* cr = c.cr();
    SoftDot(cr, 18, 18, 18, Colour::Hex(0xffffff, 0.55));
    StarPath(cr, 18, 18, 10, 14, 8);
    SetColour(cr, Colour::Hex(0xf4f4ff, 0.9));
    cairo_fill(cr);
    CirclePath(cr, 18, 18, 7);
    SetColour(cr, Colour::Hex(0xffffff));
    cairo_fill(cr);
    return c;
}

Canvas LineFlare()
{
    Canvas c(128, 20);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 64, 10);
    // Squashes the round dot into a streak 64 * 0.14, about 9 pixels, to either side of the
    // middle, which fits the height of 20. The restore keeps the second dot round.
    cairo_scale(cr, 1.0, 0.14);
    SoftDot(cr, 0, 0, 64, Colour::Hex(0xffffff, 0.95), 0.5);
    cairo_restore(cr);
    SoftDot(cr, 64, 10, 9, Colour::Hex(0xffffff), 0.4);
    return c;
}

Canvas Burst()
{
    Canvas c(72, 72);
    cairo_t* cr = c.cr();
    CirclePath(cr, 36, 36, 26);
    cairo_set_line_width(cr, 4);
    SetColour(cr, Colour::Hex(0xffffff, 0.85));
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // The twinkles sit on the ring at every 45 degrees; 26 + 7 = 33 leaves 3 pixels to the
        // canvas edge for the blur to spread into.
        Twinkle(cr, 36 + 26 * std::cos(a), 36 + 26 * std::sin(a), 7, Colour::Hex(0xffffff));
    }
    Blur(c, 2);
    Twinkle(cr, 36, 36, 20, Colour::Hex(0xffffff));
    return c;
}

Canvas MapSpark(int frame)
{
    Canvas c(20, 20);
    if (frame == 0)
        Twinkle(c.cr(), 10, 10, 10, Colour::Hex(0xffffff));
    else {
        SoftDot(c.cr(), 10, 10, 6, Colour::Hex(0xffffff), 0.5);
        Twinkle(c.cr(), 10, 10, 7, Colour::Hex(0xffffff, 0.8));
    }
    return c;
}

}  // namespace

SheetResult BuildParticleSheet()
{
    SpriteSheet s;
    const int atlas = s.Atlas("particles-atlas.png", 2);
    s.Animation(1, {s.Centred(atlas, Spark(14, 0.35))});
    s.Animation(2, {s.Centred(atlas, GlintSpark(18))});
    s.Animation(4, {s.Centred(atlas, Ring(64))});
    for (int kind = 0; kind < 6; ++kind) {
        // TileShards only appends, so each kind needs an empty list; kinds 0 to 5 become
        // animations 5 to 10.
        std::vector<int> frames;
        TileShards(s, atlas, kind, frames);
        s.Animation(5 + kind, frames);
    }
    s.Animation(12, {s.Centred(atlas, Shard(18, 9, 12))});
    s.Animation(13, {s.Centred(atlas, Smoke(13)), s.Centred(atlas, Smoke(14))});
    s.Animation(14, {s.Centred(atlas, Flash(48))});
    s.Animation(15, {s.Centred(atlas, LockPiece(0)), s.Centred(atlas, LockPiece(1)), s.Centred(atlas, LockPiece(2)),
                     s.Centred(atlas, LockPiece(3))});
    s.Animation(16, {s.Centred(atlas, Flare(32, 4, 1.0))});
    s.Animation(17, {s.Centred(atlas, Flare(64, 0, 0))});
    s.Animation(18, {s.Centred(atlas, Flare(96, 12, 0.7))});
    s.Animation(19, {s.Centred(atlas, Spark(22, 0.4))});
    s.Animation(20, {s.Centred(atlas, BombShot())});
    s.Animation(21, {s.Centred(atlas, LineFlare())});
    s.Animation(22, {s.Centred(atlas, Shard(16, 8, 22)), s.Centred(atlas, Shard(12, 10, 23)),
                     s.Centred(atlas, Shard(20, 7, 24))});
    s.Animation(24, {s.Centred(atlas, Flash(40)), s.Centred(atlas, Burst())});
    s.Animation(25, {s.Centred(atlas, Spark(10, 0.45))});
    s.Animation(26, {s.Centred(atlas, MapSpark(0)), s.Centred(atlas, MapSpark(1))});
    // Comes after the numbered animations are set: 0, 3, 11 and 23 were given no pictures above,
    // and 27 is one past the highest number used.
    s.FillAnimations(27, atlas);
    return Finish(s);
}

}  // namespace content
