// The twelve enemies, three families of four: sky (cloud puff, chick, bee, little dragon), grassland
// (slime, horned beetle, mushroom, boar) and sea floor (pufferfish, crab, jellyfish, octopus). The second
// and fourth of each family have twice the life points and look heavier. Each has two running poses; the
// feet (or the lowest point) touch the bottom of the picture, where the body is anchored.
#include "game_art.h"

#include <cmath>
#include <tuple>

namespace cg {
namespace {

// Only feet() reads this. The painters use fixed pixel positions around x = 40, so a change of
// kEnemySize would move the feet and leave the bodies where they are.
constexpr double S = kEnemySize;

// The pupil sits a little right of and below the centre, so the eye looks to the right. For r = 5
// it is moved by 1.25 and 0.75 px and has a radius of 2.75.
void eye(cairo_t* cr, double cx, double cy, double r, bool angry = false) {
    ellipsePath(cr, cx, cy, r, r * 1.15);
    setColor(cr, palette::white);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    circlePath(cr, cx + r * 0.25, cy + r * 0.15, r * 0.55);
    // The pupil is filled with the outline colour still set from the stroke above.
    cairo_fill(cr);
    circlePath(cr, cx + r * 0.05, cy - r * 0.15, r * 0.2);
    setColor(cr, palette::white);
    cairo_fill(cr);
    if (angry) {
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The brow slants down to the right. For r = 5 it starts 7.5 px above the eye's centre and
        // ends 4.5 px above it.
        cairo_move_to(cr, cx - r, cy - r * 1.5);
        cairo_line_to(cr, cx + r, cy - r * 0.9);
        cairo_stroke(cr);
    }
}

void smile(cairo_t* cr, double cx, double cy, double r) {
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // With a current point left over, cairo_arc would first draw a line to the start of the arc,
    // so the path is cleared.
    cairo_new_path(cr);
    // With y pointing down, angles from 0.15 to 0.85 pi pass through the bottom of the circle, so
    // the ends of the mouth turn up.
    cairo_arc(cr, cx, cy, r, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
}

// The mouth is set 2 px right of the middle, on the side the pupils look to, and its drop and
// width follow the eye size: for er = 5 it is centred 8 px below the eyes with a radius of 4.5.
void face(cairo_t* cr, double cx, double cy, double spread, double er, bool angry = false) {
    eye(cr, cx - spread, cy, er, angry);
    eye(cr, cx + spread, cy, er, angry);
    smile(cr, cx + 2, cy + er * 1.6, er * 0.9);
}

// Call this before painting the body, so that the body covers the tops of the feet.
void feet(cairo_t* cr, double cx, double spread, Rgb c, int pose) {
    for (int side : {-1, 1}) {
        // Pose 0 lifts the right foot by 4 px and pose 1 the left one. The other foot reaches down
        // to S - 1.
        double lift = (side == 1) == (pose == 0) ? 4 : 0;
        ellipsePath(cr, cx + side * spread, S - 6 - lift, 8, 5);
        shade(cr, darken(c, 0.2), S - 11 - lift, S - 1 - lift, 2.5);
    }
}

// x and y are the joint at the body. side must be -1 or 1: it mirrors the wing, and 0 would give
// cairo a matrix it can't invert.
void wing(cairo_t* cr, double x, double y, int side, double size, int pose, Rgb c) {
    double up = pose == 0 ? -0.5 : 0.35;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Mirroring before the turn makes both wings of a pair beat together. In the other order one
    // would go up while the other went down.
    cairo_scale(cr, side, 1);
    cairo_rotate(cr, up);
    ellipsePath(cr, size * 0.7, 0, size * 0.75, size * 0.38);
    shade(cr, c, -size * 0.38, size * 0.38, 2.5);
    cairo_restore(cr);
}

// Sky family.
void cloudPuff(cairo_t* cr, int pose) {
    // The bob lifts wings, body and face by 3 px in pose 1. Every part above the wisp has to add
    // it, or it would slide against the rest.
    double by = pose == 0 ? 0 : -3;
    wing(cr, 18, 40 + by, -1, 14, pose, palette::white);
    wing(cr, 62, 40 + by, 1, 14, pose, palette::white);
    cairo_new_path(cr);
    for (auto [x, y, r] :
         {std::tuple{26.0, 50.0, 15.0}, {40.0, 40.0, 19.0}, {54.0, 50.0, 15.0}, {40.0, 56.0, 15.0}}) {
        // Starts a separate outline for each circle; otherwise cairo_arc would join the circles
        // with straight lines.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + by, r, 0, 2 * M_PI);
    }
    shadeUnion(cr, lighten(rgb(0xbfe3ff), 0.3), 20 + by, 70 + by);
    face(cr, 40, 46 + by, 8, 5);
    setColor(cr, palette::pink, 0.7);
    circlePath(cr, 27, 55 + by, 3.5);
    circlePath(cr, 53, 55 + by, 3.5);
    cairo_fill(cr);
    // A wisp trailing under it: it floats, so nothing stands on the ground.
    ellipsePath(cr, 40, 74, 10, 3);
    setColor(cr, rgb(0xbfe3ff), 0.6);
    cairo_fill(cr);
}

void chick(cairo_t* cr, int pose) {
    Rgb c = palette::orange;
    // Feet and wings come first, so the body painted over them hides where they are attached.
    feet(cr, 40, 9, palette::orange, pose);
    wing(cr, 20, 44, -1, 15, pose, darken(c, 0.1));
    wing(cr, 60, 44, 1, 15, pose, darken(c, 0.1));
    ellipsePath(cr, 40, 46, 24, 26);
    shade(cr, c, 20, 72);
    gloss(cr, 26, 24, 22, 10);
    // Helmet: the tough one wears armour.
    cairo_new_path(cr);
    // The arc runs over the top of the head, and closing the path draws the straight brim. The
    // ends lie at 34 - 22 * sin(0.05 pi), about y = 30.6, above the eyes.
    cairo_arc(cr, 40, 34, 22, M_PI * 1.05, M_PI * 1.95);
    cairo_close_path(cr);
    shade(cr, palette::stone, 12, 34);
    face(cr, 40, 42, 9, 5, true);
    // The beak comes after the face and lies over the mouth that face() draws.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 50);
    cairo_line_to(cr, 48, 53);
    cairo_line_to(cr, 36, 56);
    cairo_close_path(cr);
    shade(cr, palette::yellow, 50, 56, 2);
}

void bee(cairo_t* cr, int pose) {
    double by = pose == 0 ? 0 : -2;
    wing(cr, 34, 30 + by, -1, 14, pose, lighten(rgb(0xbfe3ff), 0.4));
    wing(cr, 46, 30 + by, 1, 14, pose, lighten(rgb(0xbfe3ff), 0.4));
    ellipsePath(cr, 40, 50 + by, 22, 19);
    // The 0 leaves the rim to the stroke further down, which must follow the stripes so that their
    // ends don't run over it.
    shade(cr, palette::yellow, 31 + by, 69 + by, 0);
    // The clip holds until cairo_restore. Without this pair the sting, head and ground shadow
    // would be cut to the body's ellipse as well.
    cairo_save(cr);
    ellipsePath(cr, 40, 50 + by, 22, 19);
    cairo_clip(cr);
    setColor(cr, palette::outline);
    for (double x : {30.0, 44.0}) {
        // The stripes are taller than the body and don't add the bob, because the clip trims them
        // to wherever the body is.
        cairo_rectangle(cr, x, 20, 6, 60);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_clip used up the ellipse and cairo_restore doesn't bring a path back, so it is built a
    // third time.
    ellipsePath(cr, 40, 50 + by, 22, 19);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 52 + by);
    cairo_line_to(cr, 72, 56 + by);
    cairo_line_to(cr, 60, 59 + by);
    cairo_close_path(cr);
    shade(cr, palette::stone, 52, 59, 2);
    circlePath(cr, 24, 44 + by, 11);
    shade(cr, palette::yellow, 33, 55);
    eye(cr, 22, 42 + by, 4.5);
    // The ground shadow stays in place while the bee bobs above it.
    ellipsePath(cr, 40, 74, 12, 3);
    setColor(cr, palette::outline, 0.15);
    cairo_fill(cr);
}

// Only the feet and wings change with the pose. The tail starts at x = 56 to 58, inside the body's
// ellipse, so it has to be painted before the body.
void dragon(cairo_t* cr, int pose) {
    Rgb c = palette::purple;
    feet(cr, 40, 12, c, pose);
    wing(cr, 22, 38, -1, 18, pose, palette::pink);
    wing(cr, 58, 38, 1, 18, pose, palette::pink);
    cairo_new_path(cr); // tail
    cairo_move_to(cr, 56, 62);
    cairo_curve_to(cr, 70, 66, 74, 56, 76, 48);
    cairo_line_to(cr, 70, 58);
    cairo_curve_to(cr, 66, 62, 60, 60, 58, 56);
    cairo_close_path(cr);
    shade(cr, c, 48, 66, 2.5);
    ellipsePath(cr, 40, 48, 25, 25);
    shade(cr, c, 23, 73);
    ellipsePath(cr, 40, 56, 14, 13);
    shade(cr, palette::cream, 43, 69, 2);
    for (int side : {-1, 1}) { // horns
        cairo_new_path(cr);
        cairo_move_to(cr, 40 + side * 10, 28);
        cairo_line_to(cr, 40 + side * 18, 10);
        cairo_line_to(cr, 40 + side * 20, 28);
        cairo_close_path(cr);
        shade(cr, palette::cream, 10, 28, 2.5);
    }
    gloss(cr, 26, 26, 24, 9);
    face(cr, 40, 40, 9, 5.5, true);
}

// Grassland family.
void slime(cairo_t* cr, int pose) {
    // In pose 1 the slime gets 4 px wider on each side and its top sinks by 4 px, from 56 by 54 to
    // 64 by 50, while its base stays at y = 76.
    double squash = pose == 0 ? 0 : 4;
    cairo_new_path(cr);
    cairo_move_to(cr, 12 - squash, 76);
    cairo_curve_to(cr, 8 - squash, 40 + squash, 30, 22 + squash, 40, 22 + squash);
    cairo_curve_to(cr, 50, 22 + squash, 72 + squash, 40 + squash, 68 + squash, 76);
    cairo_close_path(cr);
    shade(cr, palette::green, 22 + squash, 76);
    gloss(cr, 24, 28 + squash, 22, 12, 0.5);
    // The face sinks by half as much as the top, so it seems to give with the body.
    face(cr, 40, 50 + squash / 2, 10, 5.5);
}

void beetle(cairo_t* cr, int pose) {
    Rgb c = rgb(0x3f7fd0);
    for (int i = 0; i < 3; ++i) { // legs
        // Pose 0 lifts the middle leg and pose 1 the two outer ones. The legs start at y = 60,
        // behind the shell that is painted next.
        double x = 24 + i * 16, lift = (i + pose) % 2 ? 4 : 0;
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x - 4, 76 - lift);
        cairo_stroke(cr);
    }
    ellipsePath(cr, 44, 52, 28, 20);
    shade(cr, c, 32, 72);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.5);
    // The seam stops 1 px inside the shell, which spans y = 32 to 72.
    cairo_move_to(cr, 46, 33);
    cairo_line_to(cr, 46, 71);
    cairo_stroke(cr);
    gloss(cr, 26, 36, 36, 10, 0.5);
    circlePath(cr, 20, 54, 13);
    shade(cr, darken(c, 0.3), 41, 67);
    cairo_new_path(cr); // horn
    cairo_move_to(cr, 14, 46);
    cairo_curve_to(cr, 4, 36, 6, 22, 12, 16);
    cairo_curve_to(cr, 14, 26, 18, 36, 24, 42);
    cairo_close_path(cr);
    shade(cr, palette::cream, 16, 46, 2.5);
    eye(cr, 18, 54, 4.5, true);
}

void mushroom(cairo_t* cr, int pose) {
    feet(cr, 40, 9, palette::cream, pose);
    roundedRectPath(cr, 27, 40, 26, 32, 10);
    shade(cr, palette::cream, 40, 72);
    face(cr, 40, 52, 6, 4);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 42);
    // The curve reaches only three quarters of the way to its control points: 42 - 0.75 * 32 puts
    // the top of the cap at y = 18. The rim at 42 overlaps the stem, which begins at 40.
    cairo_curve_to(cr, 6, 10, 74, 10, 74, 42);
    cairo_close_path(cr);
    shade(cr, palette::red, 14, 42);
    for (auto [x, y, r] : {std::tuple{26.0, 28.0, 5.0}, {44.0, 22.0, 6.0}, {60.0, 33.0, 4.5}}) {
        circlePath(cr, x, y, r);
        setColor(cr, palette::white);
        cairo_fill(cr);
    }
}

void boar(cairo_t* cr, int pose) {
    Rgb c = rgb(0x9a6a4a);
    for (int i = 0; i < 2; ++i) {
        for (int side : {-1, 1}) {
            // The legs stand at x = 20 and 28 in front and 52 and 60 behind. Both legs of a pair
            // lift together: the hind pair in pose 0, the front pair in pose 1.
            double x = 40 + side * 16 + (i ? 4 : -4), lift = ((side == 1) == (pose == 0)) ? 4 : 0;
            roundedRectPath(cr, x - 5, 60 - lift, 10, 16, 4);
            shade(cr, darken(c, 0.3), 60 - lift, 76 - lift, 2.5);
        }
    }
    ellipsePath(cr, 42, 48, 30, 20);
    shade(cr, c, 28, 68);
    for (int i = 0; i < 4; ++i) { // bristles
        cairo_new_path(cr);
        cairo_move_to(cr, 34 + i * 9, 30);
        cairo_line_to(cr, 38 + i * 9, 20);
        cairo_line_to(cr, 42 + i * 9, 30);
        // The triangle is left open: a fill closes it by itself, while a stroke leaves the base
        // bare where the bristle meets the back.
        shade(cr, darken(c, 0.4), 20, 30, 2);
    }
    ellipsePath(cr, 16, 52, 12, 11);
    shade(cr, lighten(c, 0.2), 41, 63);
    ellipsePath(cr, 10, 56, 6, 5);
    shade(cr, palette::pink, 51, 61, 2);
    cairo_new_path(cr); // tusk
    cairo_move_to(cr, 14, 62);
    cairo_curve_to(cr, 10, 68, 4, 66, 4, 60);
    cairo_line_to(cr, 10, 62);
    cairo_close_path(cr);
    shade(cr, palette::cream, 58, 68, 2);
    eye(cr, 22, 44, 4.5, true);
}

// Sea-floor family.
void puffer(cairo_t* cr, int pose) {
    double by = pose == 0 ? 0 : -3;
    Rgb c = palette::yellow;
    for (int i = 0; i < 10; ++i) { // spines
        // The spines start at radius 20, inside the body's 22, and end at 29. The body is painted
        // later and hides their bases, so 7 px stick out.
        double a = i * 2 * M_PI / 10;
        cairo_new_path(cr);
        cairo_move_to(cr, 40 + 20 * std::cos(a - 0.2), 46 + by + 20 * std::sin(a - 0.2));
        cairo_line_to(cr, 40 + 29 * std::cos(a), 46 + by + 29 * std::sin(a));
        cairo_line_to(cr, 40 + 20 * std::cos(a + 0.2), 46 + by + 20 * std::sin(a + 0.2));
        shade(cr, palette::cream, 17, 75, 2);
    }
    cairo_new_path(cr); // tail fin
    cairo_move_to(cr, 60, 46 + by);
    // In pose 1 both corners of the fin move in by 4 px, which narrows it from 20 to 12 px.
    cairo_line_to(cr, 76, 36 + by + (pose ? 4 : 0));
    cairo_line_to(cr, 76, 56 + by - (pose ? 4 : 0));
    cairo_close_path(cr);
    shade(cr, palette::orange, 36, 56, 2.5);
    circlePath(cr, 40, 46 + by, 22);
    shade(cr, c, 24 + by, 68 + by);
    gloss(cr, 28, 28 + by, 20, 9);
    face(cr, 36, 42 + by, 8, 5);
    ellipsePath(cr, 40, 77, 12, 3);
    setColor(cr, palette::outline, 0.15);
    cairo_fill(cr);
}

void crab(cairo_t* cr, int pose) {
    Rgb c = palette::red;
    for (int side : {-1, 1}) {
        for (int i = 0; i < 3; ++i) { // legs
            // Both sides use the same i, so the legs move as mirror images: the middle ones lift
            // in pose 0, the inner and outer ones in pose 1.
            double x = 40 + side * (14 + i * 6), lift = (i + pose) % 2 ? 3 : 0;
            setColor(cr, palette::outline);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, x, 60);
            cairo_line_to(cr, x + side * 6, 76 - lift);
            cairo_stroke(cr);
        }
        double claw = pose == 0 ? 0 : -4;
        circlePath(cr, 40 + side * 30, 36 + claw, 10);
        shade(cr, c, 26 + claw, 46 + claw);
        cairo_new_path(cr);
        cairo_move_to(cr, 40 + side * 30, 36 + claw);
        cairo_line_to(cr, 40 + side * 38, 26 + claw);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    ellipsePath(cr, 40, 54, 26, 16);
    shade(cr, c, 38, 70);
    gloss(cr, 26, 40, 28, 8);
    // The eyes sit on stalks in front of the shell, so eye() and smile() are called directly
    // instead of face(). Each eye covers the top of its stalk.
    for (int side : {-1, 1}) {
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, 40 + side * 7, 42);
        cairo_line_to(cr, 40 + side * 8, 32);
        cairo_stroke(cr);
        eye(cr, 40 + side * 8, 30, 5, true);
    }
    smile(cr, 40, 54, 6);
}

void jelly(cairo_t* cr, int pose) {
    Rgb c = palette::pink;
    for (int i = 0; i < 4; ++i) { // tentacles
        // Neighbouring tentacles sway in opposite directions, and the pose swaps them. The two
        // control points pull to opposite sides, which gives an S shape.
        double x = 26 + i * 9.5, sway = ((i + pose) % 2 ? 4 : -4);
        cairo_move_to(cr, x, 44);
        cairo_curve_to(cr, x + sway, 54, x - sway, 64, x + sway * 0.5, 76);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        setColor(cr, lighten(c, 0.3));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // In pose 1 the bell spreads by 3 px on each side and flattens, its top going from y = 21 to
    // 23.25.
    double h = pose == 0 ? 0 : 3;
    cairo_new_path(cr);
    cairo_move_to(cr, 12 - h, 48);
    cairo_curve_to(cr, 10 - h, 12 + h, 70 + h, 12 + h, 68 + h, 48);
    cairo_curve_to(cr, 56, 54, 24, 54, 12 - h, 48);
    cairo_close_path(cr);
    shade(cr, c, 18, 52);
    gloss(cr, 24, 20 + h, 26, 10, 0.55);
    face(cr, 40, 36, 9, 4.5);
}

void octopus(cairo_t* cr, int pose) {
    Rgb c = rgb(0x5a6fd6);
    for (int i = 0; i < 5; ++i) {
        // The curl alternates from arm to arm and flips with the pose. The arms start at y = 50,
        // under the head painted after them.
        double x = 18 + i * 11, curl = ((i + pose) % 2 ? 5 : -5);
        cairo_move_to(cr, x, 50);
        cairo_curve_to(cr, x - curl, 62, x + curl, 70, x + curl, 76);
        setColor(cr, palette::outline);
        // 10 px dark under 6 px of colour leaves a 2 px rim on each side of an arm.
        cairo_set_line_width(cr, 10);
        cairo_stroke_preserve(cr);
        setColor(cr, darken(c, 0.1));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    ellipsePath(cr, 40, 38, 27, 26);
    shade(cr, c, 12, 64);
    gloss(cr, 24, 16, 30, 11, 0.5);
    // The tough one wears a captain's hat.
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 20);
    cairo_line_to(cr, 58, 20);
    cairo_line_to(cr, 50, 4);
    cairo_line_to(cr, 30, 4);
    cairo_close_path(cr);
    shade(cr, palette::outline, 4, 20, 2);
    circlePath(cr, 40, 12, 3.5);
    setColor(cr, palette::yellow);
    cairo_fill(cr);
    face(cr, 40, 38, 10, 5.5, true);
}

using Painter = void (*)(cairo_t*, int);
// The order is fixed by the numbering: each run of four is one family, in the order of kStems.
// Moving an entry puts its drawing under another enemy's file name.
const Painter kPainters[12] = {cloudPuff, chick, bee,    dragon, slime, beetle,
                               mushroom,  boar,  puffer, crab,   jelly, octopus};
const char* const kStems[3] = {"tiankongguai", "caodiguai", "haidiguai"};

} // namespace

// enemy must be 0 to 11, as the stem is looked up without a check. Enemy 5 in pose 0 gives stem 5
// / 4 = 1 and number 5 % 4 + 1 = 2, so "caodiguai2_0.png".
std::string enemyFrame(int enemy, int pose) {
    return std::string(kStems[enemy / 4]) + std::to_string(enemy % 4 + 1) + "_" + std::to_string(pose) +
           ".png";
}

// Draws straight onto the caller's context at its current origin and scale. The painters leave
// colour, line width and line cap changed, so a caller that needs its own settings must save and
// restore them. enemy is not checked here either.
void paintEnemy(cairo_t* cr, int enemy, int pose) {
    kPainters[enemy](cr, pose);
}

// Appends 24 frames, both poses of an enemy next to each other. Names come from enemyFrame, so
// code that looks a picture up through it gets the same name.
void addEnemyFrames(std::vector<AtlasInput>& frames) {
    for (int e = 0; e < 12; ++e) {
        for (int pose = 0; pose < 2; ++pose) {
            AtlasInput f = makeFrame(enemyFrame(e, pose), kEnemySize, kEnemySize);
            kPainters[e](f.picture->cr(), pose);
            frames.push_back(std::move(f));
        }
    }
}

} // namespace cg
