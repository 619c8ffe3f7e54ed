// The house style drawing helpers.
#include "style.h"

#include <algorithm>
#include <cmath>

namespace cg {

// Draws with Cairo in two stages: path helpers add an outline to the context's current path, and
// shading helpers fill and stroke that path, then clear it. The ready-made shapes chain the two
// and lay a translucent white highlight on top. The context is the shared state: colour, line
// width and joins set here mostly stay set for the caller. Colours are channels from 0 to 1,
// unpacked from 0xRRGGBB.
Rgb rgb(unsigned hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

// Moves each channel by the fraction t of its distance to 1: 0.2 with t = 0.35 becomes 0.48.
Rgb lighten(Rgb c, double t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}
Rgb darken(Rgb c, double t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t)};
}

namespace palette {
// rgb() is not constexpr, so static initialisers in other source files must not count on these
// colours being set yet.
const Rgb outline = rgb(0x2b2340);
const Rgb red = rgb(0xe8453c);
const Rgb orange = rgb(0xf59e2b);
const Rgb yellow = rgb(0xffd23f);
const Rgb green = rgb(0x5bc236);
const Rgb teal = rgb(0x2ec4b6);
const Rgb blue = rgb(0x3b9be8);
const Rgb purple = rgb(0x8e5bd6);
const Rgb pink = rgb(0xff7eb6);
const Rgb brown = rgb(0xb5763c);
const Rgb stone = rgb(0x8c95a6);
const Rgb cream = rgb(0xfff4d6);
const Rgb white = rgb(0xffffff);
} // namespace palette

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Opposite corners may not overlap: a 100 by 20 box asked for radius 15 gets 10. The straight
    // sides come from cairo_arc, which joins each arc to the previous point with a line.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring before any stroke keeps the pen round; the path already holds its transformed
    // points, so the ellipse stays in place.
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up, as y grows downwards, and alternates outer and inner corners. Five
        // points give ten corners, 36 degrees apart.
        double a = -M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // Two lobes and a point, drawn in a unit box scaled to `s` (width and height ~ s).
    cairo_new_sub_path(cr);
    // Runs from the bottom tip up the left side to the notch, then mirrors back down the right.
    // For s = 100 the heart is 100 wide and 88 high, from 46 above cy to 42 below.
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.15 * s, cy + 0.28 * s, cx - 0.5 * s, cy + 0.08 * s, cx - 0.5 * s,
                   cy - 0.15 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy - 0.36 * s, cx - 0.33 * s, cy - 0.46 * s, cx - 0.22 * s,
                   cy - 0.46 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy - 0.46 * s, cx - 0.03 * s, cy - 0.4 * s, cx, cy - 0.3 * s);
    cairo_curve_to(cr, cx + 0.03 * s, cy - 0.4 * s, cx + 0.1 * s, cy - 0.46 * s, cx + 0.22 * s,
                   cy - 0.46 * s);
    cairo_curve_to(cr, cx + 0.33 * s, cy - 0.46 * s, cx + 0.5 * s, cy - 0.36 * s, cx + 0.5 * s,
                   cy - 0.15 * s);
    cairo_curve_to(cr, cx + 0.5 * s, cy + 0.08 * s, cx + 0.15 * s, cy + 0.28 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

void shade(cairo_t* cr, Rgb base, double y0, double y1, double outline) {
    cairo_pattern_t* light = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgb top = lighten(base, 0.35);
    Rgb bottom = darken(base, 0.18);
    cairo_pattern_add_color_stop_rgb(light, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(light, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(light, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, light);
    // The path is preserved because the outline below strokes the same one.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
    if (outline > 0) {
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        // The fill kept the path, so it is dropped here; otherwise the next shape would be added
        // to it.
        cairo_new_path(cr);
    }
}

void shadeUnion(cairo_t* cr, Rgb base, double y0, double y1, double outline) {
    // The winding rule keeps overlaps filled when the pieces run in the same direction; even-odd
    // would punch holes in them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, palette::outline);
    // Half of a stroke lies inside the path. An outline of 3 is stroked 6 wide, and the fill then
    // hides the inner 3, including the lines where pieces cross.
    cairo_set_line_width(cr, outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    shade(cr, base, y0, y1, 0);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 1, 1, 1, 0.0);
    // This adds to the current path, so the path must be empty on entry, as shade() leaves it.
    roundedRectPath(cr, x, y, w, h, h / 2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void shadedRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base) {
    roundedRectPath(cr, x, y, w, h, radius);
    shade(cr, base, y, y + h);
    // Keeps the highlight clear of the rounded corners: radius 20 insets it by 8, radius 5 by the
    // minimum of 3. The width must exceed twice the inset.
    double inset = std::max(3.0, radius * 0.4);
    gloss(cr, x + inset, y + 3, w - 2 * inset, h * 0.38);
}

void shadedCircle(cairo_t* cr, double cx, double cy, double radius, Rgb base) {
    circlePath(cr, cx, cy, radius);
    shade(cr, base, cy - radius, cy + radius);
    ellipsePath(cr, cx - radius * 0.25, cy - radius * 0.45, radius * 0.45, radius * 0.25);
    setColor(cr, palette::white, 0.45);
    cairo_fill(cr);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipsePath(cr, cx, cy, rx, ry);
    setColor(cr, palette::outline, 0.25);
    cairo_fill(cr);
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  double outline, Rgb outlineColor) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box rather than the text origin. With width 40, x bearing 2 and cx 100, x
    // is 78 and the ink spans 80 to 120.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setColor(cr, outlineColor);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroking first lets the fill cover the inner half of the outline, so the letters keep their
    // full weight.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, cy - ext.height / 2, 0, cy + ext.height / 2);
    Rgb top = lighten(fill, 0.3);
    Rgb bottom = darken(fill, 0.12);
    cairo_pattern_add_color_stop_rgb(light, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(light, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
}

} // namespace cg
