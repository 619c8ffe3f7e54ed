// The main menu and the lands behind the menus: the three land backgrounds, the title, the carousel's
// seven round buttons (play, continue, sound, help, about, exit, more games), its arrows and the back
// button every menu shares.
#include <cmath>

#include "art_screens.h"
#include "art_units.h"
#include "canvas.h"
#include "output.h"

namespace cg {

CONTENT_RECIPE(menu_backgrounds) {
    for (const BackgroundSize& size : kBackgroundSizes) {
        for (int land = 0; land < 3; ++land) {
            Canvas c(size.w, size.h);
            Land l = landColours(land);
            drawLandscape(c.cr(), size.w, size.h, l.sky, l.hillFar, l.hillNear);
            if (!out.picture("ccbi/bg_land" + std::to_string(land) + ".png", c, size.folder))
                return false;
        }
    }
    return true;
}

static void drawTitle(cairo_t* cr) {
    // A banner ribbon behind the two words.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 70);
    cairo_curve_to(cr, 200, 40, 420, 40, 580, 70);
    cairo_line_to(cr, 580, 150);
    cairo_curve_to(cr, 420, 120, 200, 120, 40, 150);
    cairo_close_path(cr);
    shade(cr, palette::blue, 40, 150);
    // The game's name is drawn over the ribbon by the menu, from "string.plist" in the player's language.
    cairo_save(cr);
    cairo_translate(cr, 6, 66);
    drawTower(cr, 54, 72, palette::red, 2);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 560, 66);
    drawTower(cr, 54, 72, palette::purple, 3);
    cairo_restore(cr);
}

// The carousel's buttons by tag: colour and icon.
struct CarouselButton {
    Rgb colour;
    std::function<void(cairo_t*)> icon;
};

static std::vector<CarouselButton> carouselButtons(double r) {
    return {
        {palette::green, [r](cairo_t* cr) { iconPlay(cr, r); }},
        {palette::teal,
         [r](cairo_t* cr) {
             cairo_translate(cr, -r * 0.22, 0);
             iconPlay(cr, r * 0.8);
             cairo_translate(cr, r * 0.44, 0);
             iconPlay(cr, r * 0.8);
         }},
        {palette::blue, [r](cairo_t* cr) { iconSpeaker(cr, r, true); }},
        {palette::orange, [r](cairo_t* cr) { iconLetter(cr, "?", r); }},
        {palette::purple, [r](cairo_t* cr) { iconLetter(cr, "i", r); }},
        {palette::red, [r](cairo_t* cr) { iconExit(cr, r); }},
        {palette::pink, [r](cairo_t* cr) { iconGrid(cr, r); }},
    };
}

CONTENT_RECIPE(menu_ui) {
    std::vector<AtlasInput> f;
    f.push_back(screenFrame("title.png", 620, 170, drawTitle));
    constexpr int kButton = 250;
    auto buttons = carouselButtons(kButton * 0.42);
    for (size_t i = 0; i < buttons.size(); ++i) {
        for (bool pressed : {false, true}) {
            std::string name = "menu_btn" + std::to_string(i) + (pressed ? "_down.png" : ".png");
            f.push_back(screenFrame(name, kButton, kButton, [&, pressed](cairo_t* cr) {
                drawRoundButton(cr, kButton, buttons[i].colour, pressed, buttons[i].icon);
            }));
        }
    }
    for (bool left : {true, false}) {
        for (bool pressed : {false, true}) {
            std::string name =
                std::string("menu_arrow_") + (left ? "left" : "right") + (pressed ? "_down.png" : ".png");
            f.push_back(screenFrame(name, 110, 110, [left, pressed](cairo_t* cr) {
                drawRoundButton(cr, 110, palette::yellow, pressed,
                                [left](cairo_t* c) { iconArrow(c, 46, left); });
            }));
        }
    }
    for (bool pressed : {false, true}) {
        f.push_back(
            screenFrame(pressed ? "btn_back_down.png" : "btn_back.png", 96, 96, [pressed](cairo_t* cr) {
                drawRoundButton(cr, 96, palette::orange, pressed, [](cairo_t* c) { iconArrow(c, 40, true); });
            }));
    }
    Atlas atlas = packAtlas(f);
    return atlas.sheet && writeAtlas(out, atlas, "ccbi/menu_ui", TextureFormat::Png);
}

} // namespace cg
