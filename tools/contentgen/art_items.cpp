// Pickup and projectile drawings.
#include "art_items.h"

#include <cmath>

namespace cg {

// Draws small pickups and projectiles with cairo, straight into the caller's context at its
// current origin. Each function sizes its shapes from the box it is given and paints them one over
// another, so the order of the calls is the stacking order. None of them saves or restores the
// context, so a caller that wants the drawing elsewhere translates first and restores afterwards.
void drawCoin(cairo_t* cr, double s) {
    double c = s / 2, r = s / 2 - 3;
    shadedCircle(cr, c, c, r, palette::orange);
    circlePath(cr, c, c, r * 0.72);
    shade(cr, palette::yellow, c - r, c + r, 2);
    roundedRectPath(cr, c - r * 0.12, c - r * 0.42, r * 0.24, r * 0.84, r * 0.12);
    setColor(cr, darken(palette::orange, 0.1));
    cairo_fill(cr);
    ellipsePath(cr, c - r * 0.3, c - r * 0.45, r * 0.3, r * 0.16);
    setColor(cr, palette::white, 0.6);
    cairo_fill(cr);
}

void drawStar(cairo_t* cr, double s) {
    double c = s / 2;
    starPath(cr, c, c + s * 0.04, s / 2 - 3, s * 0.22, 5);
    shade(cr, palette::yellow, 3, s - 3);
    ellipsePath(cr, c - s * 0.08, c - s * 0.12, s * 0.1, s * 0.06);
    setColor(cr, palette::white, 0.7);
    cairo_fill(cr);
}

void drawHeart(cairo_t* cr, double s) {
    double c = s / 2;
    heartPath(cr, c, c + s * 0.03, s - 8);
    shade(cr, palette::red, 3, s - 3);
    ellipsePath(cr, c - s * 0.2, c - s * 0.18, s * 0.1, s * 0.07);
    setColor(cr, palette::white, 0.65);
    cairo_fill(cr);
}

void drawBullet(cairo_t* cr, double s) {
    double c = s / 2, r = s / 2 - 3;
    shadedCircle(cr, c, c, r, palette::orange);
    circlePath(cr, c, c, r * 0.45);
    setColor(cr, palette::yellow, 0.9);
    cairo_fill(cr);
}

// The ends have fixed lengths and the shaft takes up the rest: it runs from x = 10 to w - 12,
// reaching 4 units under the head, which starts at w - 16. Below w = 36 the head would start left
// of the fletching's tip at x = 20.
void drawArrow(cairo_t* cr, double w, double h) {
    double mid = h / 2;
    // Shaft, then the fletching and the head on top of it.
    roundedRectPath(cr, 10, mid - 2.5, w - 22, 5, 2.5);
    shade(cr, palette::brown, mid - 2.5, mid + 2.5, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 3, mid - h * 0.36);
    cairo_line_to(cr, 14, mid - h * 0.36);
    cairo_line_to(cr, 20, mid);
    cairo_line_to(cr, 14, mid + h * 0.36);
    cairo_line_to(cr, 3, mid + h * 0.36);
    cairo_line_to(cr, 8, mid);
    cairo_close_path(cr);
    shade(cr, palette::red, mid - h * 0.36, mid + h * 0.36, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, w - 16, mid - h * 0.4);
    cairo_line_to(cr, w - 3, mid);
    cairo_line_to(cr, w - 16, mid + h * 0.4);
    cairo_close_path(cr);
    shade(cr, palette::stone, mid - h * 0.4, mid + h * 0.4, 2);
}

} // namespace cg
