// The shared pieces of the screens: see art_screens.h.
#include "art_screens.h"

#include <cmath>

namespace cg {

// Paints the parts that menu screens share: a landscape backdrop, two button shapes, a dialog
// panel and small icons. The drawing functions work straight on the cairo context they are given,
// and screenFrame turns such drawing into a named atlas frame by running its callback at once on a
// fresh canvas. Both button painters move the origin to the centre of the face before calling back
// for the icon, so the icons measure from (0, 0) in fractions of r. Colours and line settings stay
// changed on the context afterwards, except those an icon sets inside a button.
AtlasInput screenFrame(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw) {
    AtlasInput in{name, std::make_unique<Canvas>(w, h)};
    draw(in.picture->cr());
    return in;
}

// Map set 0 and any number other than 1 or 2 get the meadow colours. The values follow the field
// order of Land: sky, far hill, near hill, accent.
Land landColours(int mapSet) {
    switch (mapSet) {
    case 1:
        return {rgb(0xffd9a0), rgb(0xf0b45a), rgb(0xe39a3b), palette::orange};
    case 2:
        return {rgb(0xcfe8ff), rgb(0xe9f3ff), rgb(0xffffff), palette::blue};
    default:
        return {rgb(0x9fdcff), rgb(0x8fd45e), palette::green, palette::green};
    }
}

// Fills the area under a wavy ridge down to h. The sine weights 0.6 and 0.4 add up to 1, so the
// ridge stays within amp of base, and base - amp is a true upper bound for the shading. Dividing x
// by w keeps the same waves at every width.
static void hill(cairo_t* cr, double w, double h, double base, double amp, double phase, Rgb colour) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 8) {
        double y =
            base - amp * (0.6 * std::sin(x / w * 5.0 + phase) + 0.4 * std::sin(x / w * 11.0 + phase * 2));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    shade(cr, colour, base - amp, h, kOutline);
}

// Paints back to front, so each layer covers the one before. Positions are fractions of w and h,
// but the sun and clouds have fixed pixel sizes and take up more of a small picture.
void drawLandscape(cairo_t* cr, double w, double h, Rgb sky, Rgb hillFar, Rgb hillNear) {
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb top = darken(sky, 0.12), bottom = lighten(sky, 0.45);
    cairo_pattern_add_color_stop_rgb(grad, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(grad, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, grad);
    cairo_fill(cr);
    // The context holds its own reference to the gradient, so this only gives up ours.
    cairo_pattern_destroy(grad);
    // Sun with soft rays.
    double sx = w * 0.86, sy = h * 0.16;
    // Twelve wedges stand 30 degrees apart and are about 13 degrees wide, leaving gaps of about
    // 17. They are filled as one path, and the disc drawn afterwards hides the point where they
    // meet.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, sx, sy);
        cairo_arc(cr, sx, sy, 120, a, a + M_PI / 14);
        cairo_close_path(cr);
    }
    setColor(cr, palette::yellow, 0.25);
    cairo_fill(cr);
    shadedCircle(cr, sx, sy, 46, palette::yellow);
    // Clouds.
    const double clouds[][3] = {{0.14, 0.14, 1.0}, {0.42, 0.08, 0.8}, {0.64, 0.22, 0.7}};
    for (const auto& c : clouds) {
        // The third number scales the cloud's pixel sizes: at 0.8 its flat foot is 132 * 0.8 =
        // 105.6 wide.
        double cx = w * c[0], cy = h * c[1], s = c[2];
        cairo_new_path(cr);
        cairo_arc(cr, cx - 40 * s, cy + 6 * s, 26 * s, 0, 2 * M_PI);
        // Without a new subpath, cairo_arc would join the previous circle to this one with a
        // straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - 8 * s, 36 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + 42 * s, cy + 6 * s, 24 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        roundedRectPath(cr, cx - 66 * s, cy + 4 * s, 132 * s, 28 * s, 14 * s);
        setColor(cr, palette::white, 0.9);
        cairo_fill(cr);
    }
    // The far ridge never dips below 0.70 h and the near one never rises above 0.71 h, so a strip
    // of the far hill stays visible all the way across. The different phases keep the two ridges
    // from running parallel.
    hill(cr, w, h, h * 0.62, h * 0.08, 0.7, hillFar);
    hill(cr, w, h, h * 0.78, h * 0.07, 2.1, hillNear);
}

// The lip is a darker disc that stays put while the face moves over it. For s = 120 the lip is 6
// and r is 53: the raised face spans 4 to 110 and the lip disc 10 to 116, leaving 4 pixels at top
// and bottom.
void drawRoundButton(cairo_t* cr, double s, Rgb base, bool pressed,
                     const std::function<void(cairo_t*)>& icon) {
    double lip = s * 0.05, r = s / 2 - 4 - lip / 2;
    double cx = s / 2, cy = s / 2 - lip / 2;
    circlePath(cr, cx, cy + lip, r);
    shade(cr, darken(base, 0.45), cy + lip - r, cy + lip + r);
    // Sinking by only 0.7 of the lip keeps a sliver of it in view: at s = 120 the face drops 4.2
    // and 1.8 remains.
    double face = pressed ? cy + lip * 0.7 : cy;
    Rgb col = pressed ? darken(base, 0.15) : base;
    circlePath(cr, cx, face, r);
    shade(cr, col, face - r, face + r);
    circlePath(cr, cx, face, r * 0.84);
    setColor(cr, lighten(col, 0.25), 0.7);
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    ellipsePath(cr, cx - r * 0.18, face - r * 0.55, r * 0.55, r * 0.22);
    setColor(cr, palette::white, pressed ? 0.18 : 0.35);
    cairo_fill(cr);
    cairo_save(cr);
    // The origin follows the face, so the icon sinks with it when pressed.
    cairo_translate(cr, cx, face);
    icon(cr);
    cairo_restore(cr);
}

// Works like the round button, with a lip of at least 5 pixels and corners taken from the shorter
// side. For 150 x 150 the lip is 9, the raised face spans 2 to 139 and the lip's shape 11 to 148.
void drawBlockButton(cairo_t* cr, double w, double h, Rgb base, bool pressed,
                     const std::function<void(cairo_t*)>& icon) {
    double lip = std::max(5.0, h * 0.06), rad = std::min(w, h) * 0.2;
    roundedRectPath(cr, 2, 2 + lip, w - 4, h - 4 - lip, rad);
    shade(cr, darken(base, 0.45), 2 + lip, h - 2);
    double faceY = pressed ? 2 + lip * 0.7 : 2;
    Rgb col = pressed ? darken(base, 0.15) : base;
    roundedRectPath(cr, 2, faceY, w - 4, h - 4 - lip, rad);
    shade(cr, col, faceY, faceY + h - 4 - lip);
    gloss(cr, rad * 0.6, faceY + 5, w - rad * 1.2, (h - lip) * 0.28, pressed ? 0.2 : 0.4);
    cairo_save(cr);
    cairo_translate(cr, w / 2, faceY + (h - 4 - lip) / 2);
    icon(cr);
    cairo_restore(cr);
}

// The frame ends at (w - 10, h - 12), which leaves room for the shadow shifted right and down. The
// cream area sits 18 pixels inside the frame on all four sides, so w must exceed 48 and h 50.
void drawPanel(cairo_t* cr, double w, double h) {
    // Drop shadow, wooden frame, cream inside.
    roundedRectPath(cr, 8, 12, w - 12, h - 14, 30);
    setColor(cr, palette::outline, 0.25);
    cairo_fill(cr);
    roundedRectPath(cr, 2, 2, w - 12, h - 14, 30);
    shade(cr, palette::brown, 2, h - 12);
    roundedRectPath(cr, 20, 20, w - 48, h - 50, 18);
    setColor(cr, palette::cream);
    cairo_fill_preserve(cr);
    setColor(cr, darken(palette::brown, 0.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Nails in the corners.
    const double nails[][2] = {{12, 12}, {w - 22, 12}, {12, h - 24}, {w - 22, h - 24}};
    for (const auto& n : nails)
        shadedCircle(cr, n[0], n[1], 5, palette::stone);
}

// Strokes the current path twice, dark then white, for thick outlined line icons.
static void outlinedStroke(cairo_t* cr, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, palette::outline);
    // A stroke is centred on its path, so the extra width leaves kOutline of dark showing on
    // either side of the white.
    cairo_set_line_width(cr, width + 2 * kOutline);
    // Keeps the path for the white stroke; the last cairo_stroke then clears it.
    cairo_stroke_preserve(cr);
    setColor(cr, palette::white);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Fills the current path white with the dark outline.
static void outlinedFill(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, palette::white);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
}

// The triangle reaches further right than left, which puts its centroid at -0.05 r, close to the
// origin.
void iconPlay(cairo_t* cr, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.35, -r * 0.5);
    cairo_line_to(cr, r * 0.55, 0);
    cairo_line_to(cr, -r * 0.35, r * 0.5);
    cairo_close_path(cr);
    outlinedFill(cr);
}

void iconSpeaker(cairo_t* cr, double r, bool on) {
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.6, -r * 0.2);
    cairo_line_to(cr, -r * 0.3, -r * 0.2);
    cairo_line_to(cr, r * 0.05, -r * 0.5);
    cairo_line_to(cr, r * 0.05, r * 0.5);
    cairo_line_to(cr, -r * 0.3, r * 0.2);
    cairo_line_to(cr, -r * 0.6, r * 0.2);
    cairo_close_path(cr);
    outlinedFill(cr);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            cairo_new_path(cr);
            // The sound waves are quarter circles around the cone's mouth, with radii 0.42 r and
            // 0.62 r.
            cairo_arc(cr, r * 0.05, 0, r * (0.22 + 0.2 * i), -M_PI / 4, M_PI / 4);
            outlinedStroke(cr, r * 0.09);
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, r * 0.25, -r * 0.2);
        cairo_line_to(cr, r * 0.65, r * 0.2);
        cairo_move_to(cr, r * 0.65, -r * 0.2);
        cairo_line_to(cr, r * 0.25, r * 0.2);
        outlinedStroke(cr, r * 0.1);
    }
}

void iconLetter(cairo_t* cr, const std::string& letter, double r) {
    outlinedText(cr, letter, 0, 0, r * 1.2, palette::white, kOutline * 2.5);
}

void iconExit(cairo_t* cr, double r) {
    // A door frame with an arrow leaving it.
    cairo_new_path(cr);
    roundedRectPath(cr, -r * 0.55, -r * 0.55, r * 0.6, r * 1.1, r * 0.08);
    outlinedFill(cr);
    cairo_new_path(cr);
    // The shaft starts inside the door and is drawn over it, so its dark edge stands out against
    // the white.
    cairo_move_to(cr, -r * 0.15, 0);
    cairo_line_to(cr, r * 0.55, 0);
    cairo_move_to(cr, r * 0.32, -r * 0.24);
    cairo_line_to(cr, r * 0.58, 0);
    cairo_line_to(cr, r * 0.32, r * 0.24);
    outlinedStroke(cr, r * 0.12);
}

void iconGrid(cairo_t* cr, double r) {
    // Two squares and a gap span 0.94 r, centred. For r = 50 the squares are 21 wide and start at
    // -23.5 and 2.5.
    double s = r * 0.42, g = r * 0.1;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            cairo_new_path(cr);
            roundedRectPath(cr, -s - g / 2 + i * (s + g), -s - g / 2 + j * (s + g), s, s, s * 0.25);
            outlinedFill(cr);
        }
    }
}

void iconArrow(cairo_t* cr, double r, bool left) {
    // Flipping the sign of x mirrors the chevron; its tip lies 0.35 r towards the chosen side.
    double d = left ? -1 : 1;
    cairo_new_path(cr);
    cairo_move_to(cr, -d * r * 0.2, -r * 0.5);
    cairo_line_to(cr, d * r * 0.35, 0);
    cairo_line_to(cr, -d * r * 0.2, r * 0.5);
    outlinedStroke(cr, r * 0.22);
}

void iconCross(cairo_t* cr, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.4, -r * 0.4);
    cairo_line_to(cr, r * 0.4, r * 0.4);
    cairo_move_to(cr, r * 0.4, -r * 0.4);
    cairo_line_to(cr, -r * 0.4, r * 0.4);
    // Both bars go into one call, so all the dark is laid before the white and no dark edge cuts
    // through the crossing.
    outlinedStroke(cr, r * 0.2);
}

void iconCheck(cairo_t* cr, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.45, 0);
    cairo_line_to(cr, -r * 0.12, r * 0.35);
    cairo_line_to(cr, r * 0.48, -r * 0.38);
    outlinedStroke(cr, r * 0.2);
}

void iconLock(cairo_t* cr, double r) {
    cairo_new_path(cr);
    // With y growing downwards, pi to 2 pi runs over the top. The shackle is drawn first so that
    // the body hides the ends of its legs.
    cairo_arc(cr, 0, -r * 0.15, r * 0.3, M_PI, 2 * M_PI);
    cairo_line_to(cr, r * 0.3, 0);
    cairo_move_to(cr, -r * 0.3, 0);
    cairo_line_to(cr, -r * 0.3, -r * 0.15);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, r * 0.14 + 2 * kOutline);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::stone);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    roundedRectPath(cr, -r * 0.45, -r * 0.05, r * 0.9, r * 0.65, r * 0.12);
    shade(cr, palette::yellow, -r * 0.05, r * 0.6);
    circlePath(cr, 0, r * 0.22, r * 0.08);
    setColor(cr, palette::outline);
    cairo_fill(cr);
}

void iconHouse(cairo_t* cr, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.6, -r * 0.02);
    cairo_line_to(cr, 0, -r * 0.6);
    cairo_line_to(cr, r * 0.6, -r * 0.02);
    cairo_close_path(cr);
    shade(cr, palette::red, -r * 0.6, 0);
    // The walls start slightly above the roof's lower edge and cover it, leaving no gap; the door
    // comes last and ends at the same foot.
    roundedRectPath(cr, -r * 0.42, -r * 0.05, r * 0.84, r * 0.6, r * 0.06);
    shade(cr, palette::cream, -r * 0.05, r * 0.55);
    roundedRectPath(cr, -r * 0.12, r * 0.18, r * 0.24, r * 0.37, r * 0.05);
    shade(cr, palette::brown, r * 0.18, r * 0.55);
}

void iconQuestion(cairo_t* cr, double r) {
    outlinedText(cr, "?", 0, 0, r * 1.3, palette::yellow, kOutline * 2.5);
}

} // namespace cg
