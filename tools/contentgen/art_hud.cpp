// The battle screen's own pictures, packed into the atlas "game/hud": the coin and wave icons with their
// pills, the shop, pause and speed buttons (x1, x2, x3), the build strip with the seven tower icons (normal,
// pressed and too dear), the tower menu's sell and upgrade buttons, the pause panel with its four items and
// the tutorial bubble. Icons show the towers' own top pieces so the strip reads at a glance.
#include "game_art.h"

#include <cmath>
#include <functional>

namespace cg {
namespace {

template <typename F>
void add(std::vector<AtlasInput>& frames, const std::string& name, int w, int h, F draw) {
    AtlasInput f = makeFrame(name, w, h);
    draw(f.picture->cr());
    frames.push_back(std::move(f));
}

// Fills the current path with `fill`, then draws its outline `width` wide.
void fillAndOutline(cairo_t* cr, Rgb fill, double width) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void roundButton(cairo_t* cr, double s, Rgb base, bool pressed) {
    double c = s / 2, r = c - 3, dy = pressed ? 2 : 0;
    circlePath(cr, c, c + 3, r - 1);
    setColor(cr, darken(base, 0.45));
    cairo_fill(cr);
    circlePath(cr, c, c - 1 + dy, r - 2);
    shade(cr, pressed ? darken(base, 0.15) : base, c - r, c + r);
    if (!pressed) {
        ellipsePath(cr, c - r * 0.2, c - r * 0.5, r * 0.5, r * 0.22);
        setColor(cr, palette::white, 0.4);
        cairo_fill(cr);
    }
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    circlePath(cr, cx, cy, r);
    shade(cr, palette::orange, cy - r, cy + r);
    circlePath(cr, cx, cy, r * 0.72);
    shade(cr, palette::yellow, cy - r, cy + r, 2);
    starPath(cr, cx, cy, r * 0.45, r * 0.2, 5);
    setColor(cr, palette::orange);
    cairo_fill(cr);
}

void pill(cairo_t* cr, double w, double h) {
    roundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2);
    setColor(cr, palette::outline, 0.55);
    cairo_fill_preserve(cr);
    setColor(cr, palette::white, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The next wave's plate: a dark rounded panel with a light rim, a lighter well where the timer bar runs;
// pressed, the panel is lit and drops a little.
void nextWavePlate(cairo_t* cr, double w, double h, bool pressed) {
    const double dy = pressed ? 2 : 0;
    roundedRectPath(cr, 2, 2 + dy, w - 4, h - 6, 16);
    setColor(cr, pressed ? darken(palette::blue, 0.35) : palette::outline, pressed ? 0.8 : 0.62);
    cairo_fill_preserve(cr);
    setColor(cr, palette::white, 0.75);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRectPath(cr, 134, h - 28 + dy, 98, 14, 7);
    setColor(cr, palette::outline, 0.7);
    cairo_fill(cr);
}

void waveFlag(cairo_t* cr, double s) {
    roundedRectPath(cr, 10, 4, 6, s - 8, 3);
    shade(cr, palette::brown, 4, s - 4);
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 7);
    cairo_curve_to(cr, 28, 2, 36, 14, s - 4, 9);
    cairo_line_to(cr, s - 8, 22);
    cairo_line_to(cr, s - 4, 34);
    cairo_curve_to(cr, 36, 38, 28, 27, 16, 32);
    cairo_close_path(cr);
    shade(cr, palette::red, 4, 36);
    circlePath(cr, 30, 20, 6);
    setColor(cr, palette::white);
    cairo_fill(cr);
}

void pauseGlyph(cairo_t* cr, double s) {
    for (double x : {s * 0.36, s * 0.56}) {
        roundedRectPath(cr, x - 1, s * 0.3, s * 0.1 + 2, s * 0.38, 3);
        fillAndOutline(cr, palette::white, 2.5);
    }
}

// The fast-forward mark: one, two or three white arrow heads side by side, outlined like the pause bars.
void speedGlyph(cairo_t* cr, double s, int count) {
    const double h = s * 0.36, w = count == 3 ? s * 0.15 : s * 0.19;
    const double overlap = w * 0.3, total = count * w - (count - 1) * overlap;
    double x = s / 2 - total / 2;
    const double top = s / 2 - h / 2 - 1;
    for (int i = 0; i < count; ++i, x += w - overlap) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + w, top + h / 2);
        cairo_line_to(cr, x, top + h);
        cairo_close_path(cr);
        setColor(cr, palette::white);
        cairo_fill_preserve(cr);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

void shopGlyph(cairo_t* cr, double s) {
    double c = s / 2;
    roundedRectPath(cr, c - 15, c - 6, 30, 22, 5);
    shade(cr, palette::brown, c - 6, c + 16, 2.5);
    cairo_new_path(cr);
    cairo_arc(cr, c, c - 6, 9, M_PI, 2 * M_PI);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    starPath(cr, c, c + 5, 7, 3, 5);
    setColor(cr, palette::yellow);
    cairo_fill(cr);
}

// A tower icon: a card with the tower's top piece drawn small. `state` 0 normal, 1 pressed, 2 disabled.
void towerIcon(cairo_t* cr, int kind, int state, const Canvas& topPicture) {
    double s = 84;
    static const Rgb kCard[7] = {palette::blue, palette::red,  palette::green, palette::purple,
                                 palette::teal, rgb(0x6fc3ee), palette::orange};
    Rgb base = state == 2 ? rgb(0x8a8a96) : kCard[kind];
    double dy = state == 1 ? 2 : 0;
    roundedRectPath(cr, 3, 6, s - 6, s - 9, 16);
    setColor(cr, darken(base, 0.45));
    cairo_fill(cr);
    roundedRectPath(cr, 3, 3 + dy, s - 6, s - 10, 16);
    shade(cr, state == 1 ? darken(base, 0.15) : base, 3, s - 7);
    roundedRectPath(cr, 10, 10 + dy, s - 20, s - 26, 11);
    setColor(cr, palette::white, state == 2 ? 0.2 : 0.35);
    cairo_fill(cr);
    // The top piece, fitted into the card.
    double tw = topPicture.width(), scale = 48.0 / tw;
    cairo_save(cr);
    cairo_translate(cr, s / 2 - tw * scale / 2, 14 + dy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, topPicture.surface(), 0, 0);
    cairo_paint_with_alpha(cr, state == 2 ? 0.45 : 1.0);
    cairo_restore(cr);
}

void menuButton(cairo_t* cr, double s, Rgb base, bool pressed, const std::function<void(cairo_t*)>& glyph) {
    roundButton(cr, s, base, pressed);
    // A dark band at the bottom carries the price the battle writes there.
    cairo_save(cr);
    circlePath(cr, s / 2, s / 2 - 1 + (pressed ? 2 : 0), s / 2 - 5);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, s - 30, s, 30);
    setColor(cr, palette::outline, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    glyph(cr);
}

void panel(cairo_t* cr, double w, double h) {
    roundedRectPath(cr, 2, 2, w - 4, h - 4, 28);
    fillAndOutline(cr, palette::brown, kOutline);
    roundedRectPath(cr, 14, 14, w - 28, h - 28, 18);
    setColor(cr, palette::cream);
    cairo_fill_preserve(cr);
    setColor(cr, darken(palette::brown, 0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void triangleGlyph(cairo_t* cr, double c, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, c - r * 0.4, c - r * 0.6);
    cairo_line_to(cr, c + r * 0.65, c);
    cairo_line_to(cr, c - r * 0.4, c + r * 0.6);
    cairo_close_path(cr);
    shade(cr, palette::white, c - r, c + r, 2.5);
}

// The stage list's resume choice: a wide green plate (its words are laid over it by the list) with a play
// disc at its left end, in the round buttons' outline and shading.
void resumePlate(cairo_t* cr, double w, double h, bool pressed) {
    const double dy = pressed ? 2 : 0, r = (h - 8) / 2;
    roundedRectPath(cr, 3, 6, w - 6, h - 8, r);
    setColor(cr, darken(palette::green, 0.45));
    cairo_fill(cr);
    roundedRectPath(cr, 3, 2 + dy, w - 6, h - 8, r);
    shade(cr, pressed ? darken(palette::green, 0.15) : palette::green, 2, h - 6);
    if (!pressed) {
        roundedRectPath(cr, r, 8, w - 2 * r, (h - 8) * 0.28, (h - 8) * 0.14);
        setColor(cr, palette::white, 0.3);
        cairo_fill(cr);
    }
    const double c = 3 + r;
    circlePath(cr, c, 2 + dy + r, r - 8);
    setColor(cr, darken(palette::green, 0.35));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 2 + dy + r - c);
    triangleGlyph(cr, c, r - 10);
    cairo_restore(cr);
}

void doorGlyph(cairo_t* cr, double c, double r) {
    roundedRectPath(cr, c - r * 0.5, c - r * 0.6, r * 0.7, r * 1.2, 4);
    shade(cr, palette::brown, c - r * 0.6, c + r * 0.6, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, c + r * 0.05, c);
    cairo_line_to(cr, c + r * 0.7, c);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_move_to(cr, c + r * 0.05, c);
    cairo_line_to(cr, c + r * 0.7, c);
    setColor(cr, palette::white);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, c + r * 0.55, c - r * 0.2);
    cairo_line_to(cr, c + r * 0.8, c);
    cairo_line_to(cr, c + r * 0.55, c + r * 0.2);
    cairo_close_path(cr);
    shade(cr, palette::white, c - r * 0.2, c + r * 0.2, 2);
}

void speakerGlyph(cairo_t* cr, double c, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, c - r * 0.6, c - r * 0.2);
    cairo_line_to(cr, c - r * 0.3, c - r * 0.2);
    cairo_line_to(cr, c + r * 0.05, c - r * 0.55);
    cairo_line_to(cr, c + r * 0.05, c + r * 0.55);
    cairo_line_to(cr, c - r * 0.3, c + r * 0.2);
    cairo_line_to(cr, c - r * 0.6, c + r * 0.2);
    cairo_close_path(cr);
    shade(cr, palette::white, c - r * 0.55, c + r * 0.55, 2.5);
    for (double rr : {r * 0.3, r * 0.55}) {
        cairo_new_path(cr);
        cairo_arc(cr, c + r * 0.1, c, rr, -0.9, 0.9);
        setColor(cr, palette::white);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
}

void questionGlyph(cairo_t* cr, double c, double r) {
    outlinedText(cr, "?", c, c, r * 1.3, palette::white, 6);
}

// The undo mark: a white arc turning back on itself with its arrow head, outlined.
void undoGlyph(cairo_t* cr, double s) {
    const double c = s / 2, r = s * 0.2;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_arc(cr, c + 2, c, r, -2.4, 1.6);
        setColor(cr, pass == 0 ? palette::outline : palette::white);
        cairo_set_line_width(cr, pass == 0 ? 10 : 5);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, c - r - 9, c - r + 4);
    cairo_line_to(cr, c - r + 9, c - r - 6);
    cairo_line_to(cr, c - r + 8, c - r + 13);
    cairo_close_path(cr);
    fillAndOutline(cr, palette::white, 2.5);
}

// The report mark: three white bars of a chart on a base line, outlined.
void chartGlyph(cairo_t* cr, double s) {
    const double heights[3] = {0.22, 0.38, 0.3};
    for (int i = 0; i < 3; ++i) {
        const double x = s * (0.28 + 0.16 * i), h = s * heights[i];
        roundedRectPath(cr, x, s * 0.66 - h, s * 0.12, h, 2);
        fillAndOutline(cr, palette::white, 2.5);
    }
}

void sellGlyph(cairo_t* cr, double s) {
    coin(cr, s / 2, s * 0.36, 14);
}

void upgradeGlyph(cairo_t* cr, double s) {
    double c = s / 2, y = s * 0.36;
    cairo_new_path(cr);
    cairo_move_to(cr, c, y - 15);
    cairo_line_to(cr, c + 14, y + 1);
    cairo_line_to(cr, c + 6, y + 1);
    cairo_line_to(cr, c + 6, y + 13);
    cairo_line_to(cr, c - 6, y + 13);
    cairo_line_to(cr, c - 6, y + 1);
    cairo_line_to(cr, c - 14, y + 1);
    cairo_close_path(cr);
    shade(cr, palette::yellow, y - 15, y + 13, 2.5);
}

void bubble(cairo_t* cr, double w, double h) {
    roundedRectPath(cr, 3, 3, w - 6, h - 22, 18);
    cairo_move_to(cr, w / 2 - 14, h - 20);
    cairo_line_to(cr, w / 2, h - 3);
    cairo_line_to(cr, w / 2 + 14, h - 20);
    cairo_close_path(cr);
    fillAndOutline(cr, palette::cream, kOutline);
}

// A dark see-through card with a light edge, `inset` inside its picture.
struct CardLook {
    double inset, radius;
    double fill, edge, edgeWidth; // the fill's and the edge's opacity, the edge's width
};

void darkCard(cairo_t* cr, double w, double h, const CardLook& look) {
    roundedRectPath(cr, look.inset, look.inset, w - 2 * look.inset, h - 2 * look.inset, look.radius);
    setColor(cr, palette::outline, look.fill);
    cairo_fill_preserve(cr);
    setColor(cr, palette::white, look.edge);
    cairo_set_line_width(cr, look.edgeWidth);
    cairo_stroke(cr);
}

// A faint line across a card of width `w` under its title, `inset` from either side.
void titleRule(cairo_t* cr, double w, double y, double inset) {
    cairo_move_to(cr, inset, y);
    cairo_line_to(cr, w - inset, y);
    setColor(cr, palette::white, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

} // namespace

void addHudFrames(std::vector<AtlasInput>& frames) {
    add(frames, "hud_blank.png", 4, 4, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 4, 4);
        setColor(cr, palette::outline, 0.01);
        cairo_fill(cr);
    });
    add(frames, "hud_coin.png", 52, 52, [](cairo_t* cr) { coin(cr, 26, 26, 23); });
    add(frames, "hud_wave.png", 52, 52, [](cairo_t* cr) { waveFlag(cr, 52); });
    add(frames, "hud_pill.png", 220, 50, [](cairo_t* cr) { pill(cr, 220, 50); });
    // The stage report's card on the stage list: opaque, since the stage buttons' big numbers and locks
    // behind a see-through card stood right behind its figures and bars.
    add(frames, "report_card.png", 600, 420, [](cairo_t* cr) {
        darkCard(cr, 600, 420, {.inset = 3, .radius = 26, .fill = 1.0, .edge = 0.8, .edgeWidth = 3});
        titleRule(cr, 600, 72, 24);
    });
    // The stage's wave plan beside the pause panel.
    add(frames, "sys_plan.png", 250, 380, [](cairo_t* cr) {
        darkCard(cr, 250, 380, {.inset = 2, .radius = 20, .fill = 0.82, .edge = 0.75, .edgeWidth = 2.5});
    });
    // The hold card behind a tower's numbers: nearly opaque (at 0.8 the chosen cell's cursor and the path
    // showed through behind the price and the figures).
    add(frames, "hud_card.png", 320, 200, [](cairo_t* cr) {
        darkCard(cr, 320, 200, {.inset = 2, .radius = 20, .fill = 0.95, .edge = 0.75, .edgeWidth = 2.5});
        titleRule(cr, 320, 44, 16);
    });
    add(frames, "hud_next_bar.png", 90, 10, [](cairo_t* cr) {
        roundedRectPath(cr, 0.5, 0.5, 89, 9, 4.5);
        shade(cr, palette::yellow, 0, 10, 1);
    });
    for (int pressed = 0; pressed < 2; ++pressed) {
        std::string sfx = pressed ? "_s.png" : ".png";
        add(frames, "hud_pause" + sfx, 68, 68, [&](cairo_t* cr) {
            roundButton(cr, 68, palette::blue, pressed);
            pauseGlyph(cr, 68);
        });
        add(frames, "hud_shop" + sfx, 68, 68, [&](cairo_t* cr) {
            roundButton(cr, 68, palette::green, pressed);
            shopGlyph(cr, 68);
        });
        for (int speed = 1; speed <= 3; ++speed) {
            add(frames, "hud_speed" + std::to_string(speed) + sfx, 68, 68, [&](cairo_t* cr) {
                roundButton(cr, 68, palette::orange, pressed);
                speedGlyph(cr, 68, speed);
            });
        }
        add(frames, "resume_plate" + sfx, 400, 96, [&](cairo_t* cr) { resumePlate(cr, 400, 96, pressed); });
        add(frames, "hud_undo" + sfx, 64, 64, [&](cairo_t* cr) {
            roundButton(cr, 64, palette::purple, pressed);
            undoGlyph(cr, 64);
        });
        add(frames, "report_open" + sfx, 72, 72, [&](cairo_t* cr) {
            roundButton(cr, 72, palette::teal, pressed);
            chartGlyph(cr, 72);
        });
        add(frames, "report_again" + sfx, 72, 72, [&](cairo_t* cr) {
            roundButton(cr, 72, palette::orange, pressed);
            undoGlyph(cr, 72);
        });
        add(frames, "report_next" + sfx, 72, 72, [&](cairo_t* cr) {
            roundButton(cr, 72, palette::green, pressed);
            speedGlyph(cr, 72, 1);
        });
        add(frames, "hud_next" + sfx, 240, 84, [&](cairo_t* cr) { nextWavePlate(cr, 240, 84, pressed); });
        add(frames, "btn_sell" + sfx, 76, 76, [&](cairo_t* cr) {
            menuButton(cr, 76, palette::red, pressed, [](cairo_t* c2) { sellGlyph(c2, 76); });
        });
        add(frames, "btn_up" + sfx, 76, 76, [&](cairo_t* cr) {
            menuButton(cr, 76, palette::green, pressed, [](cairo_t* c2) { upgradeGlyph(c2, 76); });
        });
        struct Item {
            const char* name;
            Rgb base;
            void (*glyph)(cairo_t*, double, double);
        };
        const Item items[4] = {{"sys_resume", palette::green, triangleGlyph},
                               {"sys_exit", palette::red, doorGlyph},
                               {"sys_sound", palette::blue, speakerGlyph},
                               {"sys_help", palette::orange, questionGlyph}};
        for (const Item& it : items) {
            add(frames, std::string(it.name) + sfx, 112, 112, [&](cairo_t* cr) {
                roundButton(cr, 112, it.base, pressed);
                it.glyph(cr, 56, 34);
            });
        }
    }
    add(frames, "hud_lan.png", 720, 150, [](cairo_t* cr) { panel(cr, 720, 150); });
    add(frames, "sys_panel.png", 420, 380, [](cairo_t* cr) { panel(cr, 420, 380); });
    add(frames, "teach_bg.png", 340, 130, [](cairo_t* cr) { bubble(cr, 340, 130); });
    for (int kind = 0; kind < 7; ++kind) {
        Canvas top(64, 64);
        drawTowerIconTop(top, kind);
        const char* sfx[3] = {"_n.png", "_s.png", "_d.png"};
        for (int state = 0; state < 3; ++state) {
            add(frames, "icon" + std::to_string(kind) + sfx[state], 84, 84,
                [&](cairo_t* cr) { towerIcon(cr, kind, state, top); });
        }
    }
}

} // namespace cg
