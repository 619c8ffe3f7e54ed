// Interface pictures: the studio logo, close buttons, the generic button, the 9-slice panel and the digit
// strip used by number labels.
#include "canvas.h"
#include "output.h"
#include "style.h"

#include <cmath>
#include <string>

namespace cg {

// Paints the interface pictures as cairo shapes and saves them as PNG files. A recipe makes a
// canvas of fixed pixel size, paints it from back to front and returns the result of
// `out.picture`, so a failed write is reported. Two static helpers draw the buttons, deriving both
// states from the same measurements so that the pictures of a pair line up.
CONTENT_RECIPE(logo) {
    Canvas c(480, 320);
    cairo_t* cr = c.cr();
    // Emblem: a smiling star on a blue badge.
    double ex = 240, ey = 100;
    circlePath(cr, ex, ey, 78);
    setColor(cr, palette::white);
    cairo_fill(cr);
    shadedCircle(cr, ex, ey, 70, palette::blue);
    circlePath(cr, ex, ey, 58);
    setColor(cr, lighten(palette::blue, 0.25), 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    starPath(cr, ex, ey + 4, 50, 24, 5);
    shade(cr, palette::yellow, ey - 46, ey + 50, 4);
    for (int side : {-1, 1}) {
        ellipsePath(cr, ex + side * 10, ey + 2, 3.5, 5.5);
        setColor(cr, palette::outline);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Cairo angles grow clockwise on screen because y points down, so this sweep passes through
    // the bottom and makes a smile.
    cairo_arc(cr, ex, ey + 10, 9, 0.2 * M_PI, 0.8 * M_PI);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        circlePath(cr, ex + side * 19, ey + 13, 4.5);
        setColor(cr, palette::pink, 0.8);
        cairo_fill(cr);
    }
    // Wordmark.
    outlinedText(cr, "KEMO", 240, 222, 92, palette::orange, 12);
    outlinedText(cr, "GAMES", 240, 290, 44, palette::teal, 9);
    return out.picture("logo.png", c);
}

// The canvas has to be square, since only its width is read. At 40px the centre is 20 and the
// radius 17; pressed, disc and cross both move down 1px.
static void closeButton(Canvas& c, bool pressed) {
    cairo_t* cr = c.cr();
    double s = c.width(), mid = s / 2, r = s / 2 - 3;
    double dy = pressed ? 1 : 0;
    Rgb base = pressed ? darken(palette::red, 0.28) : palette::red;
    circlePath(cr, mid, mid + dy, r);
    shade(cr, base, mid - r, mid + r);
    if (!pressed) {
        ellipsePath(cr, mid - r * 0.2, mid - r * 0.5, r * 0.5, r * 0.24);
        setColor(cr, palette::white, 0.4);
        cairo_fill(cr);
    }
    double a = r * 0.42;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both arms share one path per pass, so the dark cross is complete before the light one covers
    // it. Widths of 8.5 and 4.5 leave a 2px dark rim.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, mid - a, mid + dy - a);
        cairo_line_to(cr, mid + a, mid + dy + a);
        cairo_move_to(cr, mid + a, mid + dy - a);
        cairo_line_to(cr, mid - a, mid + dy + a);
        setColor(cr,
                 pass == 0 ? palette::outline : (pressed ? darken(palette::white, 0.12) : palette::white));
        cairo_set_line_width(cr, pass == 0 ? 8.5 : 4.5);
        cairo_stroke(cr);
    }
}

CONTENT_RECIPE(close_buttons) {
    Canvas normal(40, 40), selected(40, 40);
    closeButton(normal, false);
    closeButton(selected, true);
    return out.picture("CloseNormal.png", normal) && out.picture("CloseSelected.png", selected);
}

static void button(Canvas& c, bool pressed) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lip = 7, r = 20;
    Rgb base = pressed ? darken(palette::green, 0.15) : palette::green;
    // The darker lip under the face gives the button its depth; pressed, the face sinks onto it.
    roundedRectPath(cr, 2, 2 + lip, w - 4, h - 4 - lip, r);
    shade(cr, darken(palette::green, 0.4), 2 + lip, h - 2);
    // Face and lip are equally tall. In a 72px button the face ends at y 63 and the lip at 70, so
    // 7px show; pressed, the face ends at 67.9 and leaves 2.1px.
    double faceY = pressed ? 2 + lip * 0.7 : 2;
    roundedRectPath(cr, 2, faceY, w - 4, h - 4 - lip, r);
    shade(cr, base, faceY, faceY + h - 4 - lip);
    gloss(cr, 14, faceY + 5, w - 28, (h - lip) * 0.3, pressed ? 0.2 : 0.4);
}

CONTENT_RECIPE(buttons) {
    Canvas normal(200, 72), pressed(200, 72);
    button(normal, false);
    button(pressed, true);
    return out.picture("button.png", normal) && out.picture("button_pressed.png", pressed);
}

CONTENT_RECIPE(panel) {
    // Flat inside so any 9-slice stretch of the middle stays clean; the corners fit in 32px.
    Canvas c(128, 128);
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    roundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, 24);
    setColor(cr, palette::brown);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    roundedRectPath(cr, 4, 4, w - 8, h - 8, 21);
    setColor(cr, lighten(palette::brown, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Inset plus radius gives where each outline turns straight: 1.5 + 24, 4 + 21 and 11 + 15 are
    // 25.5, 25 and 26, all inside the 32px corner.
    roundedRectPath(cr, 11, 11, w - 22, h - 22, 15);
    setColor(cr, palette::cream);
    cairo_fill_preserve(cr);
    setColor(cr, darken(palette::brown, 0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return out.picture("panel.png", c);
}

CONTENT_RECIPE(digits) {
    constexpr int cellW = 24, cellH = 32;
    Canvas c(cellW * 10, cellH);
    for (int d = 0; d < 10; ++d) {
        // Cell d holds digit d, centred at d * 24 + 12, so 3 sits at x 84. The outlined glyph must
        // fit its cell or it would show in the next one.
        outlinedText(c.cr(), std::string(1, static_cast<char>('0' + d)), d * cellW + cellW / 2.0, cellH / 2.0,
                     27, palette::white, 5);
    }
    return out.picture("num.png", c);
}

} // namespace cg
