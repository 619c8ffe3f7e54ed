// The house style: the palette and the outlined, top-lit rounded shapes every picture is built from.
// A shape helper builds a path; shade() fills the current path with the soft vertical light, adds the gloss
// and strokes the dark outline, so every picture gets the same look.
#pragma once

#include <cairo.h>

#include <string>

namespace cg {

struct Rgb {
    double r, g, b;
};

Rgb rgb(unsigned hex);
Rgb lighten(Rgb c, double amount); // amount 0..1 towards white
Rgb darken(Rgb c, double amount);  // amount 0..1 towards black

namespace palette {
extern const Rgb outline; // the dark outline around everything
extern const Rgb red;
extern const Rgb orange;
extern const Rgb yellow;
extern const Rgb green;
extern const Rgb teal;
extern const Rgb blue;
extern const Rgb purple;
extern const Rgb pink;
extern const Rgb brown;
extern const Rgb stone;
extern const Rgb cream;
extern const Rgb white;
} // namespace palette

constexpr double kOutline = 3.0; // outline width in pixels on the 640x960 resource set

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Paths (they only build the path; call shade() or cairo_fill() after).
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void circlePath(cairo_t* cr, double cx, double cy, double radius);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
void heartPath(cairo_t* cr, double cx, double cy, double size);

// Fills the current path with `base` lit from the top (lighter above, darker below) between y0 and y1,
// then strokes the outline. The path is consumed.
void shade(cairo_t* cr, Rgb base, double y0, double y1, double outline = kOutline);
// A soft white highlight in the upper part of a shape, clipped to the current path's area given by the box.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.35);

// Fills the current path (which may hold overlapping sub-paths, e.g. circles of a cloud) lit like shade()
// but outlined only around the union: the outline is stroked twice as wide first and the fill covers its
// inner half, so no seams show where the pieces overlap. The path is consumed.
void shadeUnion(cairo_t* cr, Rgb base, double y0, double y1, double outline = kOutline);

// Ready-made shapes in the house style.
void shadedRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base);
void shadedCircle(cairo_t* cr, double cx, double cy, double radius, Rgb base);
// A soft elliptic shadow under a standing object.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry);

// Bold outlined text centred on (cx, cy), "DejaVu Sans" bold through Cairo's toy text API.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  double outline = kOutline * 2, Rgb outlineColor = palette::outline);

} // namespace cg
