#pragma once
// Emblems shared by the board and the interface: the five powers, the four general upgrades and
// the four game modes.

#include <cairo.h>

namespace content::icons {

// Power 0 bomb, 1 blast, 2 reward, 3 lightning, 4 colour; centred at (cx, cy), about `size` across.
void Power(cairo_t* cr, int power, double cx, double cy, double size);
// A power on a round medallion of its colour with a brass rim.
void PowerMedallion(cairo_t* cr, int power, double cx, double cy, double size);
// Upgrade 0 combo, 1 rows, 2 time, 3 charge, on a medallion.
void UpgradeMedallion(cairo_t* cr, int upgrade, double cx, double cy, double size);
// Mode 0 push, 1 refill, 2 drop, 3 puzzle: the symbol alone, in `light` over a dark outline.
void Mode(cairo_t* cr, int mode, double cx, double cy, double size);

}  // namespace content::icons
