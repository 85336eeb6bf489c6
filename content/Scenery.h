#pragma once
// Painting helpers for the outdoor scenes: the moor under a dusk sky, in layers.

#include "content/Canvas.h"
#include "content/Look.h"

namespace content::scenery {

// Sky, stars and a glow on the horizon.
void Sky(Canvas& c, double horizonY, double warmth, uint64_t seed, int stars);
// Bands of hills from far (pale violet, hazy) to near (dark), rims lit, the nearest at `nearY`.
void Moor(Canvas& c, double horizonY, double nearY, uint64_t seed);
// The painter's last pass over a picture: a vignette and a light grain of canvas.
void Finish(Canvas& c, uint64_t seed);
// Calm water between y0 and y1 reflecting the sky, with ripples.
void Water(Canvas& c, double x0, double y0, double x1, double y1, uint64_t seed);
// A cottage with lit windows, its door at (x, baseY).
void Cottage(cairo_t* cr, double x, double baseY, double scale, bool lit);
// A branch from (x0, y0) to (x1, y1) with a bend and a few twigs.
void BranchTo(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& c, uint64_t seed);
// A patch of colour with a soft edge, where a hidden item lies: the item's tint shows around it
// so that the tinted item blends in.
void HidingPatch(cairo_t* cr, double x, double y, uint32_t argb, double radius, uint64_t seed);

}  // namespace content::scenery
