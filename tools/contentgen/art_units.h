// Towers and enemies, drawn at their native pixel size so the outline stays 3px. Used by the single pictures
// and by the atlases.
#pragma once

#include "style.h"

namespace cg {

// A tower standing in a w x h box (about 3:4), roof in `roof`, level 1..3 adds trims.
void drawTower(cairo_t* cr, double w, double h, Rgb roof, int level);
// An enemy blob in an s x s box; kind 0 has an antenna, kind 1 horns, kind 2 ears.
void drawEnemy(cairo_t* cr, double s, Rgb body, int kind);

} // namespace cg
