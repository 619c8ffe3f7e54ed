// The seven towers at their three levels: a shared build (plinth, tapered wall, rim) in each kind's own
// colours and wall pattern, and a top piece of the kind's own (rotor, brazier flame, crossbow, coil,
// vortex, snow crystal, sun disc) that the scene files move. Each level is clearly taller and wider and gains
// trim: a band, battlements, a pennant and a light behind the top at level 2; gold trim and battlements, two
// pennants, banners, a gem and a golden light at level 3; and one level pip per level.
#include "game_art.h"

#include <cmath>

namespace cg {
namespace {

// Paints seven kinds of tower at three levels into atlas frames: a fixed base, a separate square
// top, and for some kinds a second, lit top. addTowerFrames takes each frame's name from towerRig,
// then has drawBase or drawTop fill its canvas. The wall and rim sizes come from small functions
// that both drawBase and towerRig use, so a top is mounted where the rim was painted. The kind
// number, 0 to 6, picks the colours, the top's size, its lift and its painter, so their order must
// agree. Levels run from 1 to 3.
struct Kind {
    Rgb wall, trim;
    int pattern; // 0 bricks, 1 planks, 2 stripes, 3 facets, 4 rivets
};

// A function, not a table at namespace scope: the palette lives in another file, whose constants may not be
// set up yet while this file's statics are.
const Kind& kindLook(int kind) {
    // Built on the first call and kept, so the returned reference stays valid. The row position is
    // the kind number.
    static const Kind kinds[7] = {
        {palette::cream, palette::blue, 0},    // windmill
        {rgb(0xc9553a), rgb(0x4a3b4f), 0},     // flame
        {palette::brown, palette::green, 1},   // arrow
        {rgb(0x7a6a9e), rgb(0xd9913c), 4},     // lightning
        {palette::teal, palette::white, 2},    // whirlwind
        {rgb(0xa9dcf5), palette::white, 3},    // snowflake
        {palette::yellow, palette::orange, 2}, // sunlight
    };
    // The index goes in as given, so callers must keep kind within 0 to 6.
    return kinds[kind];
}

// The ground line of the tower. Y grows downwards here, so heights are subtracted from it.
constexpr double kFootY = kTowerH / 2.0 + kTowerFootDrop; // in picture pixels, top-left origin

// Gives 56, 76 and 96 pixels for levels 1 to 3.
double wallHeight(int level) {
    return 56 + 20 * (level - 1);
}
// The width at the foot: 52, 59 and 66 pixels. drawBase narrows the wall to 80 percent of this at
// the top.
double wallWidth(int level) {
    return 52 + 7 * (level - 1);
}
// The top edge of the 12 pixel rim. Lying 6 above the wall's top, it makes the rim straddle that
// edge. At level 1 it is 62 above the foot.
double rimY(int level) {
    return kFootY - wallHeight(level) - 6;
}

// Draws over the wall's bounding box and may run past it, so the caller must clip to the wall
// first. The line patterns collect in one path and are stroked once, which keeps the faint colour
// even where lines meet.
void wallPattern(cairo_t* cr, int pattern, double x, double y, double w, double h) {
    setColor(cr, palette::outline, 0.22);
    cairo_set_line_width(cr, 2);
    switch (pattern) {
    case 0:
        for (int r = 1; y + r * 12 < y + h; ++r) {
            double yy = y + r * 12;
            cairo_move_to(cr, x, yy);
            cairo_line_to(cr, x + w, yy);
            // Odd courses start their joints at 10 and even ones at 20, which staggers the bricks
            // by half their 20 pixel length.
            for (double xx = x + (r % 2 ? 10 : 20); xx < x + w; xx += 20) {
                cairo_move_to(cr, xx, yy);
                cairo_line_to(cr, xx, yy + 12);
            }
        }
        break;
    case 1:
        for (double xx = x + 11; xx < x + w; xx += 11) {
            cairo_move_to(cr, xx, y);
            cairo_line_to(cr, xx, y + h);
        }
        break;
    case 2:
        // Each stripe climbs 0.6 w from left to right. Starting w above the wall brings in the
        // stripes that enter through its upper left corner.
        for (double yy = y - w; yy < y + h; yy += 16) {
            cairo_move_to(cr, x, yy + w * 0.6);
            cairo_line_to(cr, x + w, yy);
        }
        break;
    case 3:
        // The last facet may pass the right edge: at w = 52 the facets start at 0, 18 and 36, and
        // the third ends at 54, where the clip trims it.
        for (double xx = x; xx < x + w; xx += 18) {
            cairo_move_to(cr, xx, y + h);
            cairo_line_to(cr, xx + 9, y);
            cairo_line_to(cr, xx + 18, y + h);
        }
        break;
    default:
        for (double yy = y + 10; yy < y + h; yy += 16) {
            for (double xx = x + 8; xx < x + w; xx += 14) {
                circlePath(cr, xx, yy, 1.8);
            }
        }
        // Filling clears the path, so the shared stroke at the end adds nothing to the rivets.
        cairo_fill(cr);
        break;
    }
    cairo_stroke(cr);
}

// What sets each kind's wall apart beyond its colours: cross braces on the wooden arrow tower, copper coil
// bands on the lightning tower, a sun emblem on the sunlight tower, a spiral band on the whirlwind tower.
void kindOrnaments(cairo_t* cr, int kind, int level, double cx, double top, double ww, double topW,
                   double hw) {
    // The wall's width halfway up, which keeps the ends of the arrow tower's braces near its
    // slanted sides.
    double midW = (ww + topW) / 2;
    switch (kind) {
    case 2:
        setColor(cr, darken(palette::brown, 0.35));
        cairo_set_line_width(cr, 3.5);
        cairo_move_to(cr, cx - midW / 2 + 4, top + 8);
        cairo_line_to(cr, cx + midW / 2 - 4, top + hw * 0.55);
        cairo_move_to(cr, cx + midW / 2 - 4, top + 8);
        cairo_line_to(cr, cx - midW / 2 + 4, top + hw * 0.55);
        cairo_stroke(cr);
        break;
    case 3:
        for (int i = 0; i < level + 1; ++i) {
            // Finds the wall's width at this height from its taper, then lets the band stick out 3
            // pixels on each side. At level 1 the first band lies 16.8 below the top, where w is
            // about 44.7, and is drawn about 50.7 wide. Levels 1 to 3 get 2, 3 and 4 bands.
            double y = top + hw * (0.3 + 0.16 * i), w = topW + (ww - topW) * (y - top) / hw;
            roundedRectPath(cr, cx - w / 2 - 3, y, w + 6, 6, 3);
            shade(cr, rgb(0xd9913c), y, y + 6, 2);
        }
        break;
    case 6:
        // The window is painted later over the middle of this star, so its points show around the
        // glass. The shading range is the star's centre plus and minus its outer radius of 13.
        starPath(cr, cx, top + hw * 0.22 + 6, 13, 7, 8);
        shade(cr, palette::orange, top + hw * 0.22 - 7, top + hw * 0.22 + 19, 2.5);
        break;
    default:
        break;
    }
}

// Works from back to front: plinth, wall, ornaments, door and window, pips, then the rim with its
// trim. Moving a step changes what covers what.
void drawBase(cairo_t* cr, int kind, int level) {
    const Kind& k = kindLook(kind);
    double cx = kTowerW / 2.0, hw = wallHeight(level), ww = wallWidth(level);
    double top = kFootY - hw, topW = ww * 0.8;

    // Plinth.
    double pw = ww + 18;
    // The plinth runs from 12 above the foot line to 6 below it, and the wall ends 6 above that
    // line, so the wall appears to stand in the plinth.
    roundedRectPath(cr, cx - pw / 2, kFootY - 12, pw, 18, 8);
    shade(cr, level == 3 ? palette::stone : darken(palette::stone, 0.1), kFootY - 12, kFootY + 6);

    // Tapered wall with the kind's pattern, clipped to the wall.
    auto wallPath = [&] {
        // The outline is built anew for each use, because clipping, filling and stroking clear the
        // current path.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - ww / 2, kFootY - 6);
        cairo_line_to(cr, cx - topW / 2, top);
        cairo_line_to(cr, cx + topW / 2, top);
        cairo_line_to(cr, cx + ww / 2, kFootY - 6);
        cairo_close_path(cr);
    };
    wallPath();
    shade(cr, k.wall, top, kFootY, 0);
    // A clip can only shrink, so saving here and restoring after the trim band is what lifts it
    // again.
    cairo_save(cr);
    wallPath();
    cairo_clip(cr);
    wallPattern(cr, k.pattern, cx - ww / 2, top, ww, hw);
    // Side shading gives the wall its roundness.
    cairo_pattern_t* side = cairo_pattern_create_linear(cx - ww / 2, 0, cx + ww / 2, 0);
    // Light falls from the left: white fades out by 40 percent of the width, the middle stays
    // untouched, and black comes in from 75 percent to the right edge.
    cairo_pattern_add_color_stop_rgba(side, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(side, 0.4, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(side, 0.75, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(side, 1, 0, 0, 0, 0.2);
    wallPath();
    cairo_set_source(cr, side);
    cairo_fill(cr);
    cairo_pattern_destroy(side);
    if (level >= 2) { // trim band
        double by = top + hw * 0.42;
        // Twice the wall's width, so the band's ends fall outside the clip. The slanted sides cut
        // it to shape and only its long edges show a line.
        cairo_rectangle(cr, cx - ww, by, ww * 2, 9);
        setColor(cr, level == 3 ? palette::yellow : k.trim);
        cairo_fill_preserve(cr);
        setColor(cr, palette::outline, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Stroked after the clip is lifted, so the line keeps its full width and neither the pattern
    // nor the band covers its inner half.
    wallPath();
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);

    // Being outside the clip lets the coil bands overhang the wall; coming before the door and
    // window leaves those on top.
    kindOrnaments(cr, kind, level, cx, top, ww, topW, hw);

    // Door and window.
    double dw = 16 + 2 * level, dh = 20 + 2 * level;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - dw / 2, kFootY - 6);
    // An end angle of 0 is taken as 2 pi, so the arc passes over the top. At level 1 the door is
    // 18 wide and 22 high, with the arch's centre 13 above its foot.
    cairo_arc(cr, cx, kFootY - 6 - dh + dw / 2, dw / 2, M_PI, 0);
    cairo_line_to(cr, cx + dw / 2, kFootY - 6);
    cairo_close_path(cr);
    shade(cr, darken(palette::brown, 0.2), kFootY - 6 - dh, kFootY - 6);
    double wy = top + hw * 0.18;
    roundedRectPath(cr, cx - 6, wy, 12, 13, 6);
    shade(cr, palette::yellow, wy, wy + 13, 2.5);

    // Level pips on the plinth.
    for (int i = 0; i < level; ++i) {
        // Centres the row for any level: offsets are 0 at level 1, -6.5 and 6.5 at level 2, and
        // -13, 0 and 13 at level 3.
        double px = cx + (i - (level - 1) / 2.0) * 13;
        starPath(cr, px, kFootY - 3, 5.5, 2.6, 5);
        shade(cr, palette::yellow, kFootY - 9, kFootY + 3, 1.8);
    }

    // Rim the top piece stands on.
    double rw = topW + 16 + 2 * level, ry = rimY(level);
    // Kind 1 has these at all levels in its wall colour, and the block below leaves it out so they
    // are not drawn twice. The rim follows and covers their lowest 3 pixels.
    if (kind == 1) { // the flame tower's battlements
        for (int i = -2; i <= 2; ++i) {
            roundedRectPath(cr, cx + i * rw / 5 - 5, ry - 9, 10, 12, 2);
            shade(cr, k.wall, ry - 9, ry + 3, 2.5);
        }
    }
    if (level >= 2 && kind != 1) { // battlements from level 2 on, gold at level 3
        for (int i = -2; i <= 2; ++i) {
            roundedRectPath(cr, cx + i * rw / 5 - 5, ry - 9, 10, 12, 2);
            shade(cr, level == 3 ? palette::yellow : lighten(k.wall, 0.15), ry - 9, ry + 3, 2.5);
        }
    }
    roundedRectPath(cr, cx - rw / 2, ry, rw, 12, 6);
    shade(cr, level == 3 ? palette::yellow : k.trim, ry, ry + 12);
    // Pennants on poles at the rim's ends: one at level 2, two at level 3.
    for (int side : {1, -1}) {
        // The right side comes first: level 1 skips both sides, level 2 keeps only the right,
        // level 3 keeps both.
        if (level < 2 || (side < 0 && level < 3))
            continue;
        double px = cx + side * (rw / 2 - 3);
        cairo_new_path(cr);
        cairo_move_to(cr, px, ry + 2);
        cairo_line_to(cr, px, ry - 20);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, px, ry - 20);
        // Multiplying by side makes the pennant fly outwards from either pole.
        cairo_line_to(cr, px + side * 15, ry - 15.5);
        cairo_line_to(cr, px, ry - 11);
        cairo_close_path(cr);
        shade(cr, level == 3 ? palette::red : k.trim, ry - 20, ry - 11, 2);
    }
    if (kind == 5) { // icicles under the snow tower's rim
        for (int i = -2; i <= 2; ++i) {
            // Lengths alternate 15, 9, 15, 9, 15. Adding 5 keeps the left operand of % positive;
            // without it, i = -1 would give a remainder of -1 and a stub of length 3.
            double ix = cx + i * rw / 6, len = 9 + ((i + 5) % 2) * 6;
            cairo_new_path(cr);
            cairo_move_to(cr, ix - 4, ry + 11);
            cairo_line_to(cr, ix + 4, ry + 11);
            cairo_line_to(cr, ix, ry + 11 + len);
            cairo_close_path(cr);
            shade(cr, palette::white, ry + 11, ry + 11 + len, 2);
        }
    }
    if (level == 3) { // banners hanging from the rim
        for (int side : {-1, 1}) {
            double bx = cx + side * (rw / 2 - 8);
            cairo_new_path(cr);
            cairo_move_to(cr, bx - 6, ry + 10);
            cairo_line_to(cr, bx + 6, ry + 10);
            cairo_line_to(cr, bx + 6, ry + 34);
            // The middle of the lower edge is 6 pixels higher than its corners, which cuts the
            // swallowtail.
            cairo_line_to(cr, bx, ry + 28);
            cairo_line_to(cr, bx - 6, ry + 34);
            cairo_close_path(cr);
            shade(cr, palette::red, ry + 10, ry + 34, 2.5);
        }
        circlePath(cr, cx, ry + 6, 5);
        shade(cr, palette::pink, ry + 1, ry + 11, 2);
    }
}

// Top pieces, drawn centred in a square canvas of side s.
void rotor(cairo_t* cr, double s, int level, Rgb trim) {
    double c = s / 2, len = s / 2 - 3;
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        // The blades stand at right angles, turned by 45 degrees so that they point to the canvas
        // corners, where there is most room.
        cairo_rotate(cr, i * M_PI / 2 + M_PI / 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -2);
        cairo_line_to(cr, len, -9 - level);
        cairo_line_to(cr, len, 3);
        cairo_line_to(cr, 4, 5);
        cairo_close_path(cr);
        // Opposite blades share a colour: one pair is white, the other has the trim colour or, at
        // level 3, yellow.
        shade(cr, i % 2 ? palette::white : (level == 3 ? palette::yellow : trim), -10, 5, 2.5);
        cairo_restore(cr);
    }
    shadedCircle(cr, c, c, 6 + level, palette::red);
}

// grow stretches the flames in height and width but leaves the bowl alone, so the plain and lit
// pictures line up.
void flame(cairo_t* cr, double s, double grow) {
    double c = s / 2, h = s * 0.58 * grow, w = s * 0.36 * grow;
    // Goes from the tip down the right side, across the foot and back up the left. The control
    // points differ between the sides, which makes the tongue lean. The foot at 0.8 s is hidden by
    // the bowl, whose lip is at 0.76 s.
    auto tongue = [&](double hh, double ww, Rgb col) {
        cairo_new_path(cr);
        cairo_move_to(cr, c, s * 0.78 - hh - 6);
        cairo_curve_to(cr, c + ww * 0.3, s * 0.78 - hh * 0.6, c + ww, s * 0.78 - hh * 0.3, c + ww * 0.7,
                       s * 0.8);
        cairo_line_to(cr, c - ww * 0.7, s * 0.8);
        cairo_curve_to(cr, c - ww, s * 0.78 - hh * 0.3, c - ww * 0.2, s * 0.78 - hh * 0.5, c,
                       s * 0.78 - hh - 6);
        cairo_close_path(cr);
        // The colour itself decides the last argument: red above 0.99 with green above 0.8 passes
        // 0, anything else 2.5. Changing a palette colour can therefore change how a tongue is
        // edged.
        shade(cr, col, s * 0.78 - hh, s * 0.8, col.r > 0.99 && col.g > 0.8 ? 0 : 2.5);
    };
    tongue(h, w, palette::red);
    tongue(h * 0.72, w * 0.7, palette::orange);
    tongue(h * 0.4, w * 0.42, palette::yellow);
    // The brazier bowl.
    cairo_new_path(cr);
    cairo_move_to(cr, c - s * 0.34, s * 0.76);
    cairo_line_to(cr, c + s * 0.34, s * 0.76);
    cairo_line_to(cr, c + s * 0.22, s * 0.95);
    cairo_line_to(cr, c - s * 0.22, s * 0.95);
    cairo_close_path(cr);
    shade(cr, rgb(0x4a3b4f), s * 0.76, s * 0.95);
}

void crossbow(cairo_t* cr, double s, int level) {
    // Points right: the battle turns it by the target's bearing minus 90 degrees.
    double c = s / 2;
    // The stock begins 10 pixels behind the centre and ends 6 short of the right edge: for s = 56
    // it spans 18 to 50.
    roundedRectPath(cr, c - 10, c - 5, s / 2 + 4, 10, 4);
    shade(cr, palette::brown, c - 5, c + 5);
    cairo_new_path(cr);
    cairo_move_to(cr, c + 6, c - s * 0.36);
    cairo_curve_to(cr, c + 18, c - s * 0.2, c + 18, c + s * 0.2, c + 6, c + s * 0.36);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setColor(cr, level == 3 ? palette::yellow : palette::stone);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_move_to(cr, c + 6, c - s * 0.36);
    // The string is pulled back to 4 pixels behind the centre, while the bow bulges forward to 15
    // in front of it.
    cairo_line_to(cr, c - 4, c);
    cairo_line_to(cr, c + 6, c + s * 0.36);
    setColor(cr, palette::cream);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    shadedCircle(cr, c - 6, c, 8, palette::green);
}

void coil(cairo_t* cr, double s, int level, bool lit) {
    // The emitter arm points 150 degrees clockwise from up: the battle turns it by the bearing minus 150.
    double c = s / 2, a = (150 - 90) * M_PI / 180, len = s / 2 - 11;
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // Cairo's angle 0 points right and grows clockwise on screen, so 150 degrees from up becomes
    // 60. The arm can then be drawn simply along the x axis.
    cairo_rotate(cr, a);
    roundedRectPath(cr, 0, -5, len, 10, 4);
    shade(cr, rgb(0x9aa3b5), -5, 5);
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(cr, 6 + len * 0.22 * i, -8, 6, 16, 2.5);
        shade(cr, rgb(0xd9913c), -8, 8, 2);
    }
    // The arm's length leaves room for this glow. Lit at level 3, s is 80 and len 29: the orb's
    // centre lies about 25.1 below the middle, and a radius of 14 reaches 39.1 of the 40
    // available.
    circlePath(cr, len, 0, lit ? 11 + level : 8 + level);
    setColor(cr, rgb(0x9fe8ff), lit ? 0.7 : 0.4);
    cairo_fill(cr);
    shadedCircle(cr, len, 0, 5 + level, lit ? palette::white : rgb(0x9fe8ff));
    cairo_restore(cr);
    // Drawn after the restore, in plain canvas coordinates, so that it covers the arm's inner end.
    shadedCircle(cr, c, c, 10 + level,
                 level == 3 ? palette::yellow : rgb(0x7a6a9e)); // a gold hub at the top level
    // A spark zigzag on the hub.
    cairo_move_to(cr, c - 4, c - 6);
    cairo_line_to(cr, c + 2, c - 1);
    cairo_line_to(cr, c - 2, c + 1);
    cairo_line_to(cr, c + 4, c + 6);
    setColor(cr, palette::yellow);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void vortex(cairo_t* cr, double s, int level) {
    double c = s / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 3; ++arm) {
        cairo_new_path(cr);
        for (int i = 0; i <= 30; ++i) {
            // Each arm turns 3.4 radians, about 195 degrees, while its radius grows from 3 to s /
            // 2 - 3. The three arms start 120 degrees apart.
            double t = i / 30.0, ang = arm * 2 * M_PI / 3 + t * 3.4, r = 3 + t * (s / 2 - 6);
            // The first cairo_line_to after cairo_new_path has no current point and acts as a
            // move, so the arm needs no separate start.
            cairo_line_to(cr, c + r * std::cos(ang), c + r * std::sin(ang));
        }
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 8);
        cairo_stroke_preserve(cr);
        setColor(cr, arm == 0 && level == 3 ? palette::yellow : lighten(palette::teal, 0.3 + 0.2 * arm));
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
    }
    shadedCircle(cr, c, c, 6, palette::white);
}

void snowCrystal(cairo_t* cr, double s, double r, Rgb tint) {
    double c = s / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // All arms are laid in dark first and then in the tint; going arm by arm would let one arm's
    // dark edge cut across another.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3 - M_PI / 2, ca = std::cos(a), sa = std::sin(a);
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + r * ca, c + r * sa);
            // Two pairs of twigs leave each arm, at half and three quarters of its length, about
            // 46 degrees to either side.
            for (double f : {0.5, 0.75}) {
                double bx = c + r * f * ca, by = c + r * f * sa, br = r * 0.28;
                for (int side : {-1, 1}) {
                    double b = a + side * 0.8;
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + br * std::cos(b), by + br * std::sin(b));
                }
            }
        }
        setColor(cr, pass == 0 ? palette::outline : tint);
        // The two widths differ by 3.5 at any size, so the dark edge is 1.75 on each side. Both
        // minimums take over at the same r, because 6 - 2.5 is also 3.5; change them together.
        cairo_set_line_width(cr, pass == 0 ? std::max(6.0, r * 0.28) : std::max(2.5, r * 0.28 - 3.5));
        cairo_stroke(cr);
    }
    shadedCircle(cr, c, c, std::max(3.0, r * 0.18), palette::white);
}

void sunDisc(cairo_t* cr, double s, int level, bool lit) {
    double c = s / 2, r = s * 0.22;
    // Gives 10, 12 and 14 rays. Each is 0.44 radians wide at its base and 14 of them stand 0.449
    // apart, so more rays would overlap at their feet.
    int rays = 8 + 2 * level;
    if (lit) {
        circlePath(cr, c, c, s / 2 - 1);
        setColor(cr, palette::yellow, 0.35);
        cairo_fill(cr);
    }
    for (int i = 0; i < rays; ++i) {
        double a = i * 2 * M_PI / rays;
        double r2 = s / 2 - 4;
        cairo_new_path(cr);
        cairo_move_to(cr, c + (r + 2) * std::cos(a - 0.22), c + (r + 2) * std::sin(a - 0.22));
        cairo_line_to(cr, c + r2 * std::cos(a), c + r2 * std::sin(a));
        cairo_line_to(cr, c + (r + 2) * std::cos(a + 0.22), c + (r + 2) * std::sin(a + 0.22));
        cairo_close_path(cr);
        shade(cr, palette::orange, c - r2, c + r2, 2.5);
    }
    shadedCircle(cr, c, c, r, lit ? lighten(palette::yellow, 0.4) : palette::yellow);
    for (int side : {-1, 1}) {
        circlePath(cr, c + side * r * 0.35, c - r * 0.1, 2.5);
        setColor(cr, palette::outline);
        cairo_fill(cr);
    }
    // With y growing downwards these angles trace the lower part of the circle, a smile. Its
    // colour carries over from the eyes.
    cairo_arc(cr, c, c + r * 0.15, r * 0.35, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The side of the top's square canvas: the level 1 size from the table plus 8 per further level,
// so kind 0 gets 64, 72 and 80.
int topSize(int kind, int level) {
    static const int base[7] = {64, 56, 56, 64, 52, 50, 60};
    return base[kind] + 8 * (level - 1);
}

// Where the top piece's centre sits above the rim, in pixels.
double topLift(int kind, int level) {
    // For most kinds the lift is a share of the picture's size and grows with the level: kind 0 at
    // level 1 gets 64 * 0.42 = 26.88. Kinds 2 and 3 stay 8 pixels above the rim at every level.
    switch (kind) {
    case 0:
        return topSize(kind, level) * 0.42;
    case 1:
        return topSize(kind, level) * 0.3;
    case 4:
        return topSize(kind, level) * 0.45;
    case 5:
        return topSize(kind, level) * 0.45;
    case 6:
        return topSize(kind, level) * 0.45;
    default:
        return 8;
    }
}

// Expects a drawing area of topSize by topSize starting at (0, 0). The glow goes down first so
// that the piece stands in front of it.
void drawTop(cairo_t* cr, int kind, int level, bool lit) {
    double s = topSize(kind, level);
    // A brighter top as the tower grows: a soft light behind the piece, golden at level 3.
    if (level >= 2) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s / 2);
        const Rgb white = palette::white, gold = palette::yellow;
        if (level == 3) { // a white core in a golden halo
            cairo_pattern_add_color_stop_rgba(glow, 0, white.r, white.g, white.b, 0.95);
            cairo_pattern_add_color_stop_rgba(glow, 0.55, gold.r, gold.g, gold.b, 0.7);
            cairo_pattern_add_color_stop_rgba(glow, 1, gold.r, gold.g, gold.b, 0);
        } else {
            cairo_pattern_add_color_stop_rgba(glow, 0, white.r, white.g, white.b, 0.5);
            cairo_pattern_add_color_stop_rgba(glow, 1, white.r, white.g, white.b, 0);
        }
        cairo_set_source(cr, glow);
        // Paints the whole area, yet the corners stay clear: beyond its radius the gradient
        // repeats its last stop, which has zero alpha.
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    switch (kind) {
    case 0:
        rotor(cr, s, level, kindLook(0).trim);
        break;
    case 1:
        flame(cr, s, lit ? 1.2 : 0.95);
        break;
    case 2:
        crossbow(cr, s, level);
        break;
    case 3:
        coil(cr, s, level, lit);
        break;
    case 4:
        vortex(cr, s, level);
        break;
    case 5:
        snowCrystal(cr, s, s / 2 - 4, lit ? palette::white : rgb(0xc8f0ff));
        break;
    default:
        sunDisc(cr, s, level, lit);
        break;
    }
}

// Must name the same kinds whose painters use lit in drawTop. towerRig and addTowerFrames both ask
// here, so a lit name is given out only where a lit frame is made.
bool hasLitTop(int kind) {
    return kind == 1 || kind == 3 || kind == 5 || kind == 6;
}

} // namespace

// The canvas starts undrawn; callers paint on it through picture->cr() before handing the frame
// on.
AtlasInput makeFrame(const std::string& name, int w, int h) {
    return AtlasInput{name, std::make_unique<Canvas>(w, h)};
}

TowerRig towerRig(int kind, int level) {
    std::string stem = "paota" + std::to_string(towerFileNumber(kind, level));
    TowerRig rig;
    rig.base = stem + ".png";
    rig.top = stem + "_top.png";
    // Kinds without a lit picture repeat the plain name, so topLit names an existing frame for
    // every kind.
    rig.topLit = hasLitTop(kind) ? stem + "_top2.png" : rig.top;
    rig.topX = kTowerW / 2.0;
    // Turns the top-down picture coordinate into a height above the picture's bottom edge. For
    // kind 2 at level 1 the top's centre is 62 + 8 = 70 above the foot line, so topY is kTowerH -
    // kFootY + 70.
    rig.topY = kTowerH - (rimY(level) - topLift(kind, level));
    return rig;
}

// Appends 54 frames and leaves those already in the list alone: 21 bases, 21 tops and 12 lit tops
// for the four kinds that have them.
void addTowerFrames(std::vector<AtlasInput>& frames) {
    for (int kind = 0; kind < 7; ++kind) {
        for (int level = 1; level <= 3; ++level) {
            TowerRig rig = towerRig(kind, level);
            AtlasInput base = makeFrame(rig.base, kTowerW, kTowerH);
            drawBase(base.picture->cr(), kind, level);
            frames.push_back(std::move(base));
            int s = topSize(kind, level);
            AtlasInput top = makeFrame(rig.top, s, s);
            drawTop(top.picture->cr(), kind, level, false);
            frames.push_back(std::move(top));
            if (hasLitTop(kind)) {
                AtlasInput lit = makeFrame(rig.topLit, s, s);
                drawTop(lit.picture->cr(), kind, level, true);
                frames.push_back(std::move(lit));
            }
        }
    }
}

} // namespace cg

namespace cg {

// Reuses the level 2 top at the canvas's size. For kind 0 the piece is 72 wide, so a 144 pixel
// canvas doubles it. Width and height scale separately, so a canvas that is not square stretches
// the picture.
void drawTowerIconTop(Canvas& c, int kind) {
    double s = topSize(kind, 2);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_scale(cr, c.width() / s, c.height() / s);
    drawTop(cr, kind, 2, true); // lit: the flame high, the orb and the sun glowing
    cairo_restore(cr);
}

} // namespace cg
