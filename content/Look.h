#pragma once
// The look of Quillmoor: a moorland at dusk. Deep blues and violets for the night, warm lantern
// light, parchment and brass for the interface. The painters here are shared by the sprite files
// and the pictures so that the same lantern, brass and tiles appear everywhere.

#include <cairo.h>

#include <functional>

#include "content/Canvas.h"

namespace content::look {

// ---- palette ------------------------------------------------------------------------------

inline const Colour kNightDeep = Colour::Hex(0x080a1f);
inline const Colour kNight = Colour::Hex(0x141638);
inline const Colour kIndigo = Colour::Hex(0x232458);
inline const Colour kViolet = Colour::Hex(0x3d2b66);
inline const Colour kDusk = Colour::Hex(0x7b3f6f);
inline const Colour kEmber = Colour::Hex(0xe0885a);
inline const Colour kHorizon = Colour::Hex(0xf2b77a);
inline const Colour kLantern = Colour::Hex(0xffc45e);
inline const Colour kLanternHot = Colour::Hex(0xfff0c0);
inline const Colour kBrass = Colour::Hex(0xc49a48);
inline const Colour kBrassLight = Colour::Hex(0xf6e0a0);
inline const Colour kBrassDark = Colour::Hex(0x5e4019);
inline const Colour kParchment = Colour::Hex(0xeadbb2);
inline const Colour kParchmentDark = Colour::Hex(0xb99a62);
inline const Colour kInk = Colour::Hex(0x2a1c14);
inline const Colour kPanel = Colour::Hex(0x1d1c42);
inline const Colour kPanelDeep = Colour::Hex(0x121130);
inline const Colour kHeather = Colour::Hex(0x8a4f86);
inline const Colour kMoss = Colour::Hex(0x3f5a3c);

// The five tile colours (the game's own tints of them) and the stone.
Colour TileColour(int kind);

// ---- brass and panels ---------------------------------------------------------------------

// A brass gradient along a line: bright edge, body, dark edge.
cairo_pattern_t* BrassPattern(double x0, double y0, double x1, double y1);
// Strokes the current path as a brass rail of the given width (dark rim, body, highlight);
// the path is consumed.
void BrassRail(cairo_t* cr, double width);
// Fills the current path with brass lit from the top left; the path is consumed.
void BrassFill(cairo_t* cr, double x0, double y0, double x1, double y1);
// A round brass rivet, lit from the upper left, with its shadow.
void Rivet(cairo_t* cr, double x, double y, double r);
// Shades the inside of a shape as if it were sunk into the surface: `path(dx, dy)` makes the
// shape's path moved by (dx, dy); the band the move uncovers is filled with `c`, in two soft steps
// out to `depth` along (dx, dy).
void InsetShadow(cairo_t* cr, const std::function<void(double dx, double dy)>& path, double dx, double dy,
                 const Colour& c);
// A recessed slot (score box, gauge well): a dark sunk plate with its inner shadow and a lit
// lower lip, framed by a brass bevel.
void RecessedSlot(cairo_t* cr, double x, double y, double w, double h, double r, const Colour& top,
                  const Colour& bottom, double rail = 2.0);

// ---- motifs -------------------------------------------------------------------------------

// A hanging lantern, its ring at (0, 0) of a canvas of w x h, drawn hanging down from (w/2, 0).
// `lit` from 0 (dark) to 1 (bright); `flicker` shifts the flame.
Canvas Lantern(int w, int h, double lit, double flicker = 0, bool withChain = true);
// A crescent moon of radius r at (cx, cy), lit side toward the lower left.
void Crescent(cairo_t* cr, double cx, double cy, double r, const Colour& c);
// Stars over a rectangle, brighter toward the top.
void StarField(cairo_t* cr, double x, double y, double w, double h, int count, uint64_t seed, double brightness = 1);
// A twinkle: four thin rays and a bright core.
void Twinkle(cairo_t* cr, double cx, double cy, double r, const Colour& c);
// A sky gradient over the whole canvas: zenith to horizon at `horizonY`.
void DuskSky(cairo_t* cr, double w, double h, double horizonY, double warmth = 1);
// A rolling hill line across the width, filled below with a colour, from a seed.
// With a rim colour of some alpha, the ridge catches the last light of the sky.
void HillBand(cairo_t* cr, double w, double h, double baseY, double amplitude, const Colour& top, const Colour& bottom,
              uint64_t seed, double roughness = 1, const Colour& rim = Colour::Hex(0, 0));
// A pool of warm light on the ground, an ellipse centred at (cx, cy).
void LightPool(cairo_t* cr, double cx, double cy, double rx, double ry, const Colour& c);
// Heather and grass tufts along a band.
void Heather(cairo_t* cr, double x0, double x1, double y0, double y1, int count, uint64_t seed, double light = 1);
// A standing stone.
void StandingStone(cairo_t* cr, double x, double baseY, double w, double h, double lean, const Colour& lit,
                   uint64_t seed);
// A silhouetted tree with branches (deterministic from a seed), trunk base at (x, baseY).
void Tree(cairo_t* cr, double x, double baseY, double height, const Colour& c, uint64_t seed, double spread = 1);
// An owl sitting, seen from the front, centred at (cx, cy), about `size` tall. eyes: 0 shut .. 1 open.
void Owl(cairo_t* cr, double cx, double cy, double size, double eyes);
// Soft vignette: darkens the canvas edges toward `c`.
void Vignette(cairo_t* cr, double w, double h, const Colour& c, double strength);

// ---- tiles --------------------------------------------------------------------------------

// The tile of a kind (0-4 colours, 5 stone) drawn in a square of `size` at (x, y): a rounded gem
// with its mark (heart, leaf, star, drop, moon; the stone has cracks). Collectible tiles wear a
// gold ring, locked tiles an iron band with a padlock; lit tiles are brighter.
void TileArt(cairo_t* cr, double x, double y, double size, int kind, bool collectible, bool locked, bool lit);
// The mark alone, centred, as a path.
void TileMarkPath(cairo_t* cr, int kind, double cx, double cy, double s);
// The padlock, centred at (cx, cy), about `size` tall.
void Padlock(cairo_t* cr, double cx, double cy, double size, double brightness = 1);

}  // namespace content::look
