// Tower and enemy pictures.
#include "art_units.h"

#include "canvas.h"
#include "output.h"

#include <cmath>

namespace cg {

// Draws towers and enemies as layered shapes, back to front, so that later shapes hide the joins
// of earlier ones. Main proportions follow the box size while line widths and small trims are
// fixed pixels, so a different box changes their balance. The tower calls `brickLines` for its
// wall and the enemy calls `eye` twice; the recipes at the end render one of each. Drawing goes to
// the caller's context, and settings such as the enemy's round line cap stay on it afterwards.
static void brickLines(cairo_t* cr, double x, double y, double w, double h, double row) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColor(cr, palette::outline, 0.28);
    cairo_set_line_width(cr, 2);
    int r = 0;
    for (double yy = y + row; yy < y + h; yy += row, ++r) {
        cairo_move_to(cr, x, yy);
        cairo_line_to(cr, x + w, yy);
        double shift = (r % 2) ? row : 0;
        for (double xx = x + shift + row; xx < x + w; xx += 2 * row) {
            cairo_move_to(cr, xx, yy);
            cairo_line_to(cr, xx, yy + row);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawTower(cairo_t* cr, double w, double h, Rgb roof, int level) {
    groundShadow(cr, w / 2, h - 9, w * 0.4, 7);

    // Stone body with bricks, a door and a lit window.
    double bx = w * 0.2, by = h * 0.46, bw = w * 0.6, bh = h * 0.47;
    roundedRectPath(cr, bx, by, bw, bh, 8);
    shade(cr, palette::stone, by, by + bh, 0);
    brickLines(cr, bx, by, bw, bh, bh / 5);
    // The path is built again because `brickLines` has used up the current one. Stroking the
    // border after the bricks lets it cover the ends of their lines.
    roundedRectPath(cr, bx, by, bw, bh, 8);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);

    double dw = bw * 0.34, dh = bh * 0.42;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2 - dw / 2, by + bh - 1.5);
    // Cairo raises an end angle that is below the start by full turns, so pi to 0 runs over the
    // top and gives the door its arch.
    cairo_arc(cr, w / 2, by + bh - dh + dw / 2, dw / 2, M_PI, 0);
    cairo_line_to(cr, w / 2 + dw / 2, by + bh - 1.5);
    cairo_close_path(cr);
    shade(cr, palette::brown, by + bh - dh, by + bh);

    roundedRectPath(cr, w / 2 - 6, by + bh * 0.16, 12, 14, 6);
    shade(cr, palette::yellow, by + bh * 0.16, by + bh * 0.16 + 14);

    // Wooden platform and the coloured roof.
    double px = w * 0.1, py = h * 0.38, pw = w * 0.8, ph = h * 0.11;
    shadedRoundRect(cr, px, py, pw, ph, 6, palette::brown);
    for (int i = 0; i < level; ++i) {
        // Centres the row of studs: level 2 gives offsets -7 and 7, level 3 gives -14, 0 and 14.
        // Dividing by 2.0 matters, as integer division would push even counts off centre.
        double cx = w / 2 + (i - (level - 1) / 2.0) * 14;
        circlePath(cr, cx, py + ph / 2, 4.5);
        shade(cr, palette::yellow, py + ph / 2 - 4.5, py + ph / 2 + 4.5, 2);
    }

    double top = h * 0.1;
    cairo_new_path(cr);
    // Two mirrored curves meet at the peak. The base lies 1px below the platform's top edge so
    // that no gap shows between them.
    cairo_move_to(cr, w * 0.14, py + 1);
    cairo_curve_to(cr, w * 0.3, py - h * 0.08, w * 0.44, top + h * 0.06, w / 2, top);
    cairo_curve_to(cr, w * 0.56, top + h * 0.06, w * 0.7, py - h * 0.08, w * 0.86, py + 1);
    cairo_close_path(cr);
    shade(cr, roof, top, py);
    gloss(cr, w * 0.34, top + h * 0.1, w * 0.12, h * 0.16, 0.45);

    // Flag on the peak.
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, w / 2, top + 2);
    cairo_line_to(cr, w / 2, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, w / 2 + 1.5, 4);
    cairo_line_to(cr, w / 2 + 16, 8);
    cairo_line_to(cr, w / 2 + 1.5, 13);
    cairo_close_path(cr);
    shade(cr, level >= 3 ? palette::yellow : palette::red, 4, 13, 2.5);
}

// `lookX` moves pupil and highlight together. The pupil's radius is 0.55 r, so a shift beyond
// about 0.45 r would push it over the rim; the enemy at 80px uses 1.5 with r 6.8.
static void eye(cairo_t* cr, double cx, double cy, double r, double lookX) {
    ellipsePath(cr, cx, cy, r, r * 1.15);
    setColor(cr, palette::white);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    circlePath(cr, cx + lookX, cy + r * 0.15, r * 0.55);
    setColor(cr, palette::outline);
    cairo_fill(cr);
    circlePath(cr, cx + lookX - r * 0.2, cy - r * 0.1, r * 0.2);
    setColor(cr, palette::white);
    cairo_fill(cr);
}

// Feet and head parts come before the body, which then covers their roots. For s = 80 the body is
// centred at (40, 44) with radii 28.8 and 25.6.
void drawEnemy(cairo_t* cr, double s, Rgb body, int kind) {
    double cx = s / 2, cy = s * 0.55, rx = s * 0.36, ry = s * 0.32;
    groundShadow(cr, cx, cy + ry + 3, rx * 0.9, 5);
    for (int side : {-1, 1}) {
        ellipsePath(cr, cx + side * rx * 0.5, cy + ry * 0.92, rx * 0.28, ry * 0.2);
        shade(cr, darken(body, 0.25), cy + ry * 0.7, cy + ry * 1.1);
    }
    if (kind == 0) {
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, cx, cy - ry);
        cairo_curve_to(cr, cx, cy - ry - 5, cx + 5, cy - ry - 7, cx + 7, cy - ry - 9);
        cairo_stroke(cr);
        shadedCircle(cr, cx + 7, cy - ry - 9, 5, palette::yellow);
    } else {
        for (int side : {-1, 1}) {
            double bx = cx + side * rx * 0.55, byy = cy - ry * 0.72;
            cairo_new_path(cr);
            if (kind == 1) {
                // Multiplying by `side` mirrors the horn, so both tips lean outwards; closing the
                // path below adds the base edge.
                cairo_move_to(cr, bx - side * 9, byy + 4);
                cairo_line_to(cr, bx + side * 4, byy - 16);
                cairo_line_to(cr, bx + side * 8, byy + 4);
            } else {
                ellipsePath(cr, bx, byy - 4, 8, 11);
            }
            cairo_close_path(cr);
            shade(cr, kind == 1 ? palette::cream : darken(body, 0.15), byy - 16, byy + 4);
        }
    }
    ellipsePath(cr, cx, cy, rx, ry);
    shade(cr, body, cy - ry, cy + ry);
    gloss(cr, cx - rx * 0.55, cy - ry * 0.85, rx * 0.9, ry * 0.45, 0.4);

    double er = s * 0.085;
    eye(cr, cx - rx * 0.38, cy - ry * 0.12, er, 1.5);
    eye(cr, cx + rx * 0.38, cy - ry * 0.12, er, 1.5);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, cx, cy + ry * 0.28, rx * 0.22, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
}

CONTENT_RECIPE(tower) {
    Canvas c(96, 128);
    // The size passed here has to match the canvas, because the drawing code sees only the cairo
    // context.
    drawTower(c.cr(), 96, 128, palette::blue, 1);
    return out.picture("tower.png", c);
}

CONTENT_RECIPE(enemy) {
    Canvas c(80, 80);
    drawEnemy(c.cr(), 80, palette::green, 0);
    return out.picture("enemy.png", c);
}

} // namespace cg
