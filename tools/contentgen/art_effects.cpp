// Battle effects and small map pieces: the projectiles of the six shooting towers at each level, the area
// effects (sunburst, snow burst, flame explosion), the hit flash and the death puff, the slow-down marker,
// the units' shadow, the placement cursor, the range circle, the lives icon and the enemy life bar.
#include "game_art.h"

#include <cmath>

namespace cg {
namespace {

const Rgb kIce = rgb(0x9fe8ff);

// level must be 1 to 3, because level - 1 indexes the three colours unchecked. The blades take
// turns between that colour and white, and each is the same petal turned by a further quarter.
void pinwheel(cairo_t* cr, double s, int level) {
    double c = s / 2;
    Rgb cols[3] = {palette::blue, palette::teal, palette::yellow};
    for (int i = 0; i < 4; ++i) {
        // Save and restore around each blade keep the turns from adding up, so blade i stands at
        // exactly i * 90 degrees.
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, i * M_PI / 2);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -(c - 3));
        cairo_curve_to(cr, c * 0.5, -(c - 3), c * 0.6, -c * 0.3, 0, 0);
        cairo_close_path(cr);
        shade(cr, i % 2 ? palette::white : cols[level - 1], -c, 0, 2.5);
        cairo_restore(cr);
    }
    // The hub goes on last to cover the point where the four blades meet.
    shadedCircle(cr, c, c, 3.5, palette::red);
}

// Three discs from large to small, so each leaves a rim of the one below. At s = 34 the radii are
// 15, 11.9 and about 7.1, with the core moved 1 px up and left.
void fireball(cairo_t* cr, double s) {
    double c = s / 2;
    circlePath(cr, c, c, c - 2);
    setColor(cr, palette::orange, 0.35);
    cairo_fill(cr);
    circlePath(cr, c, c, c * 0.7);
    shade(cr, palette::red, c * 0.3, c * 1.7);
    circlePath(cr, c - 1, c - 1, c * 0.42);
    shade(cr, palette::yellow, c * 0.6, c * 1.4, 0);
}

// Draws along the x axis with the middle at h / 2. Any level other than 1 or 2 gets the yellow
// shaft.
void arrow(cairo_t* cr, double len, double h, int level) {
    // Points right, as the battle expects (it turns it by the bearing minus 90 degrees).
    Rgb shaft = level == 1 ? palette::brown : level == 2 ? palette::stone : palette::yellow;
    double y = h / 2;
    // The shaft ends at len - 14 while the head starts at len - 16, so the head covers the joint.
    // At len = 46 the shaft runs from 8 to 32 and the head from 30 to 44.
    roundedRectPath(cr, 8, y - 2.5, len - 22, 5, 2.5);
    shade(cr, shaft, y - 2.5, y + 2.5, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, len - 2, y);
    cairo_line_to(cr, len - 16, y - 7);
    cairo_line_to(cr, len - 16, y + 7);
    cairo_close_path(cr);
    shade(cr, level == 3 ? palette::white : palette::stone, y - 7, y + 7, 2.5);
    // The two tail vanes are mirror images about the shaft's middle line, with side flipping only
    // the outer corner.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 16, y);
        cairo_line_to(cr, 4, y + side * 7);
        cairo_line_to(cr, 10, y);
        cairo_close_path(cr);
        shade(cr, level == 3 ? palette::red : palette::cream, y - 7, y + 7, 2);
    }
}

void bolt(cairo_t* cr, double s) {
    // Points 150 degrees clockwise from up, as the lightning tower's coil.
    double c = s / 2;
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // The bolt is laid out along +x, which is already 90 degrees clockwise from up. With y
    // pointing down a positive turn is clockwise too, so the missing 60 degrees are added here.
    cairo_rotate(cr, (150 - 90) * M_PI / 180);
    double l = c - 4;
    cairo_new_path(cr);
    cairo_move_to(cr, -l, -3);
    cairo_line_to(cr, -l * 0.2, -8);
    cairo_line_to(cr, -l * 0.05, -1);
    cairo_line_to(cr, l, 0);
    cairo_line_to(cr, l * 0.2, 8);
    cairo_line_to(cr, l * 0.05, 1);
    cairo_line_to(cr, -l, 3);
    cairo_close_path(cr);
    setColor(cr, kIce, 0.5);
    cairo_set_line_width(cr, 10);
    // The wide, half-clear stroke is the glow. It must keep the path, since the shading on the
    // next line works on the same outline.
    cairo_stroke_preserve(cr);
    shade(cr, lighten(palette::yellow, 0.4), -8, 8, 2.5);
    cairo_restore(cr);
}

// The integer division gives 2 arms at level 1 and 3 arms at levels 2 and 3. The same expression
// spaces the arms evenly, so both uses must change together.
void swirl(cairo_t* cr, double s, int level) {
    double c = s / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 2 + level / 2; ++arm) {
        cairo_new_path(cr);
        for (int i = 0; i <= 24; ++i) {
            // Along an arm t runs from 0 to 1, the angle advances by 4 radians and the radius
            // grows from 2 to c - 3, which makes a spiral of 24 short lines.
            double t = i / 24.0, a = arm * 2 * M_PI / (2 + level / 2) + t * 4, r = 2 + t * (c - 5);
            // After cairo_new_path there is no current point, so the first cairo_line_to of an arm
            // acts as a move and no line comes in from the previous arm.
            cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
        }
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        setColor(cr, lighten(palette::teal, 0.25 + 0.2 * arm));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
}

// Strokes the whole flake dark and wide, then again thin in the tint. Finishing the dark pass
// first keeps one arm's outline from crossing another arm's colour. The path is built anew in each
// pass because cairo_stroke clears it.
void flake(cairo_t* cr, double s, Rgb tint) {
    double c = s / 2, r = c - 3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3, ca = std::cos(a), sa = std::sin(a);
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + r * ca, c + r * sa);
            double bx = c + r * 0.6 * ca, by = c + r * 0.6 * sa;
            // Two twigs leave each arm at 60 percent of its length, 0.9 radians (about 52 degrees)
            // to either side.
            for (int side : {-1, 1}) {
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + r * 0.3 * std::cos(a + side * 0.9),
                              by + r * 0.3 * std::sin(a + side * 0.9));
            }
        }
        setColor(cr, pass == 0 ? palette::outline : tint);
        cairo_set_line_width(cr, pass == 0 ? 6 : 2.5);
        cairo_stroke(cr);
    }
}

// A glow that is bright in the middle, thin halfway, stronger near the rim and gone at the edge,
// with thin white rays on top.
void burstRing(cairo_t* cr, double s, Rgb inner, Rgb outer, int rays) {
    double c = s / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0.55, outer.r, outer.g, outer.b, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 0.9, outer.r, outer.g, outer.b, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, 0);
    circlePath(cr, c, c, c - 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is set as the source, so this
    // releases only the local one and prevents a leak.
    cairo_pattern_destroy(g);
    for (int i = 0; i < rays; ++i) {
        // Each ray is a thin triangle, its base at 0.3 * c and 0.16 radians wide, its tip 3 px
        // inside the edge. With 16 rays they stand 22.5 degrees apart.
        double a = i * 2 * M_PI / rays;
        cairo_new_path(cr);
        cairo_move_to(cr, c + c * 0.3 * std::cos(a - 0.08), c + c * 0.3 * std::sin(a - 0.08));
        cairo_line_to(cr, c + (c - 3) * std::cos(a), c + (c - 3) * std::sin(a));
        cairo_line_to(cr, c + c * 0.3 * std::cos(a + 0.08), c + c * 0.3 * std::sin(a + 0.08));
        cairo_close_path(cr);
        setColor(cr, palette::white, 0.55);
        cairo_fill(cr);
    }
}

// Painted from the outside in: an orange star, a smaller yellow one and a white core, each
// covering the middle of the one before.
void explosion(cairo_t* cr, double s) {
    double c = s / 2;
    starPath(cr, c, c, c - 3, c * 0.55, 9);
    shade(cr, palette::orange, 3, s - 3);
    starPath(cr, c, c, c * 0.62, c * 0.36, 9);
    shade(cr, palette::yellow, c * 0.4, c * 1.6, 0);
    circlePath(cr, c, c, c * 0.22);
    setColor(cr, palette::white, 0.9);
    cairo_fill(cr);
}

void hitFlash(cairo_t* cr, double s) {
    double c = s / 2;
    starPath(cr, c, c, c - 3, c * 0.4, 6);
    shade(cr, palette::white, 3, s - 3, 2.5);
    starPath(cr, c, c, c * 0.5, c * 0.22, 6);
    setColor(cr, palette::yellow);
    cairo_fill(cr);
}

void puff(cairo_t* cr, double s) {
    double c = s / 2;
    for (int i = 0; i < 6; ++i) {
        // Neighbouring lobes have centres 0.45 * c apart and a radius of 0.4 * c, so they overlap
        // into a closed ring. The white disc drawn afterwards fills its middle.
        double a = i * M_PI / 3 + 0.3;
        circlePath(cr, c + c * 0.45 * std::cos(a), c + c * 0.45 * std::sin(a), c * 0.4);
        shade(cr, lighten(palette::stone, 0.55), c * 0.2, c * 1.8, 2.5);
    }
    circlePath(cr, c, c, c * 0.45);
    shade(cr, palette::white, c * 0.55, c * 1.45, 0);
    for (int i = 0; i < 4; ++i) {
        // 0.78 radians is close to 45 degrees, which puts the sparks on the diagonals. At s = 84
        // they reach 35.7 + 6 = 41.7 px from the centre, just inside the half width of 42.
        double a = i * M_PI / 2 + 0.78;
        starPath(cr, c + c * 0.85 * std::cos(a), c + c * 0.85 * std::sin(a), 6, 2.5, 4);
        setColor(cr, palette::yellow);
        cairo_fill(cr);
    }
}

void slowMarker(cairo_t* cr, double s) {
    // Sits over the enemy: a frosty ring at its feet and a few crystals around it.
    ellipsePath(cr, s / 2, s - 10, s * 0.42, 8);
    setColor(cr, kIce, 0.55);
    cairo_fill_preserve(cr);
    setColor(cr, palette::white);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Only the ring follows s; the crystals have fixed places, so a new size needs new numbers
    // here. The first entry names std::pair so that the type of the list can be deduced.
    for (auto [x, y] : {std::pair{12.0, 56.0}, {68.0, 50.0}, {18.0, 20.0}, {64.0, 14.0}}) {
        starPath(cr, x, y, 7, 2.5, 4);
        shade(cr, palette::white, y - 7, y + 7, 1.5);
    }
}

// The numbers are fixed for the 80 by 80 frame that addEffectFrames makes for it.
void shadow(cairo_t* cr) {
    // The ellipse lies 24 px below the picture's centre: the battle puts the picture's centre 12 px under a
    // body's middle, which brings the shadow to an enemy's feet and a tower's foot.
    ellipsePath(cr, 40, 64, 30, 10);
    setColor(cr, palette::outline, 0.28);
    cairo_fill(cr);
}

void cursor(cairo_t* cr, double s) {
    roundedRectPath(cr, 5, 5, s - 10, s - 10, 14);
    setColor(cr, palette::white, 0.3);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 6);
    // The same path is stroked 6 px dark and then 3 px green, which leaves a dark edge of 1.5 px
    // on both sides of the green line.
    cairo_stroke_preserve(cr);
    setColor(cr, palette::green);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double c = s / 2;
    roundedRectPath(cr, c - 6, c - 20, 12, 40, 5);
    shade(cr, palette::green, c - 20, c + 20);
    roundedRectPath(cr, c - 20, c - 6, 40, 12, 5);
    shade(cr, palette::green, c - 6, c + 6);
    roundedRectPath(cr, c - 4.5, c - 4.5, 9, 9, 3);
    setColor(cr, lighten(palette::green, 0.2));
    cairo_fill(cr);
}

void rangeCircle(cairo_t* cr) {
    // A reach of 100 at scale 1: the ring's outer edge is 100 px from the centre. A dark rim under the white
    // ring keeps it readable on the pale sky maps as well as on grass and sea.
    circlePath(cr, 100, 100, 97.5);
    setColor(cr, palette::white, 0.16);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline, 0.45);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The stroke above has cleared the path, so the circle is built again.
    circlePath(cr, 100, 100, 97.5);
    setColor(cr, palette::white, 0.95);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void livesIcon(cairo_t* cr) {
    // A heart on a little pole: the lives count is written across it.
    roundedRectPath(cr, 40, 66, 8, 34, 3);
    shade(cr, palette::brown, 66, 100);
    // The heart is painted after the pole and hides its upper end.
    heartPath(cr, 44, 48, 84);
    shade(cr, palette::red, 10, 84);
    gloss(cr, 16, 18, 26, 12, 0.5);
}

// The track and the filling share one outline, so the filling lies exactly over the track at equal
// size. fill is read only when track is false.
void lifeBar(cairo_t* cr, double w, double h, Rgb fill, bool track) {
    roundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2);
    if (track) {
        setColor(cr, palette::outline, 0.85);
        cairo_fill_preserve(cr);
        setColor(cr, palette::white, 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else {
        shade(cr, fill, 1.5, h - 1.5, 0);
    }
}

// Draws into the new frame at once and only then moves it into the list. The callable is not kept,
// so the callers' lambdas may capture loop variables by reference.
template <typename F>
void add(std::vector<AtlasInput>& frames, const std::string& name, int w, int h, F draw) {
    AtlasInput f = makeFrame(name, w, h);
    draw(f.picture->cr());
    frames.push_back(std::move(f));
}

} // namespace

// Appends to frames and leaves what is already there.
void addEffectFrames(std::vector<AtlasInput>& frames) {
    for (int level = 1; level <= 3; ++level) {
        std::string l = std::to_string(level);
        // Gives 32, 38 and 44 px for levels 1 to 3. The swirl is 4 px larger, and the arrow has
        // its own length of 46, 52 or 58.
        int s = 26 + 6 * level;
        add(frames, "fengche" + l + ".png", s, s, [&](cairo_t* cr) { pinwheel(cr, s, level); });
        add(frames, "jian" + l + ".png", 40 + 6 * level, 18,
            [&](cairo_t* cr) { arrow(cr, 40 + 6 * level, 18, level); });
        add(frames, "xuanfeng" + l + ".png", s + 4, s + 4, [&](cairo_t* cr) { swirl(cr, s + 4, level); });
        add(frames, "xuehua" + l + ".png", s, s,
            [&](cairo_t* cr) { flake(cr, s, level == 3 ? palette::white : lighten(kIce, 0.2 * level)); });
    }
    add(frames, "huoyan.png", 34, 34, [](cairo_t* cr) { fireball(cr, 34); });
    add(frames, "shandian1.png", 64, 64, [](cairo_t* cr) { bolt(cr, 64); });
    add(frames, "eff_sun.png", 196, 196,
        [](cairo_t* cr) { burstRing(cr, 196, palette::white, palette::yellow, 16); });
    // The flake goes over the ring, at the same size and centre.
    add(frames, "eff_snow.png", 100, 100, [](cairo_t* cr) {
        burstRing(cr, 100, palette::white, kIce, 12);
        flake(cr, 100, palette::white);
    });
    add(frames, "eff_fire.png", 90, 90, [](cairo_t* cr) { explosion(cr, 90); });
    add(frames, "eff_hit.png", 56, 56, [](cairo_t* cr) { hitFlash(cr, 56); });
    add(frames, "eff_dead.png", 84, 84, [](cairo_t* cr) { puff(cr, 84); });
    add(frames, "eff_slow.png", kEnemySize, kEnemySize, [](cairo_t* cr) { slowMarker(cr, kEnemySize); });
    add(frames, "yingzi.png", 80, 80, [](cairo_t* cr) { shadow(cr); });
    add(frames, "jiahao.png", 80, 80, [](cairo_t* cr) { cursor(cr, 80); });
    add(frames, "gongjifanwei.png", 200, 200, [](cairo_t* cr) { rangeCircle(cr); });
    add(frames, "jiemiantubiao3.png", 88, 100, [](cairo_t* cr) { livesIcon(cr); });
    // The colour passed here has no effect, as a track ignores it.
    add(frames, "xue1.png", 56, 10, [](cairo_t* cr) { lifeBar(cr, 56, 10, palette::outline, true); });
    add(frames, "xue2.png", 56, 10, [](cairo_t* cr) { lifeBar(cr, 56, 10, palette::green, false); });
    add(frames, "xue3.png", 6, 10, [](cairo_t* cr) {
        roundedRectPath(cr, 0.5, 0.5, 5, 9, 2.5);
        setColor(cr, palette::white, 0.9);
        cairo_fill(cr);
    });
}

} // namespace cg
