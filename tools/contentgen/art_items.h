// Small pickups and projectiles (coin, star, heart, bullet, arrow), each in a square or w x h box.
#pragma once

#include "style.h"

namespace cg {

void drawCoin(cairo_t* cr, double s);
void drawStar(cairo_t* cr, double s);
void drawHeart(cairo_t* cr, double s);
void drawBullet(cairo_t* cr, double s);
void drawArrow(cairo_t* cr, double w, double h);

} // namespace cg
