// Map tiles: a strip of 40px ground cells (grass, path, stone, water) for tile maps. The cells repeat
// side by side, so nothing is outlined or lit across a cell's edge: the base is flat and only the details
// inside get the house outline and light.
#include "canvas.h"
#include "output.h"
#include "style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cg {
namespace {

constexpr int kCell = 40;

// Fixed-seed xorshift: the same cells every run.
struct Scatter {
    uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state % 10000) / 10000.0;
    }
};

void flatCell(cairo_t* cr, double x0, Rgb base) {
    cairo_rectangle(cr, x0, 0, kCell, kCell);
    setColor(cr, base);
    cairo_fill(cr);
}

void grass(cairo_t* cr, double x0) {
    flatCell(cr, x0, palette::green);
    Scatter rng{0x9e3779b9u};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 7; ++i) {
        double x = x0 + 6 + rng.next() * 28, y = 8 + rng.next() * 26;
        setColor(cr, darken(palette::green, 0.25));
        cairo_move_to(cr, x - 3, y - 4);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + 3, y - 5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 4; ++i) {
        circlePath(cr, x0 + 6 + rng.next() * 28, 6 + rng.next() * 28, 1.6);
        setColor(cr, lighten(palette::green, 0.45));
        cairo_fill(cr);
    }
}

void path(cairo_t* cr, double x0) {
    const Rgb sand = lighten(palette::brown, 0.45);
    flatCell(cr, x0, sand);
    Scatter rng{0x85ebca6bu};
    for (int i = 0; i < 5; ++i) {
        double cx = x0 + 7 + rng.next() * 26, cy = 7 + rng.next() * 26, r = 2 + rng.next() * 1.5;
        ellipsePath(cr, cx, cy, r * 1.3, r);
        shade(cr, lighten(palette::stone, 0.2), cy - r, cy + r, 1.5);
    }
    for (int i = 0; i < 6; ++i) {
        circlePath(cr, x0 + 4 + rng.next() * 32, 4 + rng.next() * 32, 1);
        setColor(cr, darken(sand, 0.2));
        cairo_fill(cr);
    }
}

void stone(cairo_t* cr, double x0) {
    flatCell(cr, x0, darken(palette::stone, 0.35));
    // Two rows of blocks, the lower one offset by half a block; the grout between them is the base.
    const double h = kCell / 2.0;
    for (int row = 0; row < 2; ++row) {
        double y = row * h, offset = row ? -kCell / 4.0 : 0;
        for (int b = 0; b < 3; ++b) {
            double x = x0 + offset + b * (kCell / 2.0);
            double left = std::max(x, x0), right = std::min(x + kCell / 2.0, x0 + kCell);
            if (right - left < 4)
                continue;
            roundedRectPath(cr, left + 1.5, y + 1.5, right - left - 3, h - 3, 3);
            shade(cr, palette::stone, y + 1.5, y + h - 1.5, 1.5);
        }
    }
}

void water(cairo_t* cr, double x0) {
    flatCell(cr, x0, palette::blue);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.5);
    // Wave crests placed so they stay inside the cell and line up with the neighbours' rows.
    const double rows[][2] = {{8, 10}, {22, 24}, {14, 34}};
    for (const auto& w : rows) {
        double cx = x0 + w[0] + 4, cy = w[1];
        setColor(cr, lighten(palette::blue, 0.5));
        cairo_move_to(cr, cx - 6, cy);
        cairo_curve_to(cr, cx - 3, cy - 4, cx + 3, cy - 4, cx + 6, cy);
        cairo_stroke(cr);
    }
    circlePath(cr, x0 + 31, 9, 1.8);
    setColor(cr, palette::white, 0.7);
    cairo_fill(cr);
}

} // namespace

// demo/demo_tiles.png: 160x40, cells left to right grass, path, stone, water (tile ids 0..3).
CONTENT_RECIPE(demo_tiles) {
    Canvas c(4 * kCell, kCell);
    cairo_t* cr = c.cr();
    void (*const cells[])(cairo_t*, double) = {grass, path, stone, water};
    for (int i = 0; i < 4; ++i) {
        // Each cell is clipped to itself so no detail spills into its neighbour.
        cairo_save(cr);
        cairo_rectangle(cr, i * kCell, 0, kCell, kCell);
        cairo_clip(cr);
        cells[i](cr, i * kCell);
        cairo_restore(cr);
    }
    return out.picture("demo/demo_tiles.png", c);
}

} // namespace cg
