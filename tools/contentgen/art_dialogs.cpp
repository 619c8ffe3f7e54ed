// The dialogs and pages over the menus and the battle: the soft background they stand on, the dialog
// panel, the sound toggle's on and off frames, the close, yes and no buttons, both exit headlines, the
// help board and the tutorial page.
#include <cmath>

#include "art_items.h"
#include "art_screens.h"
#include "art_units.h"
#include "canvas.h"
#include "output.h"

namespace cg {

static bool dialogBackgrounds(Output& out, int w, int h, const char* folder) {
    // Background: diagonal stripes in two soft blues.
    Canvas bg(w, h);
    cairo_t* cr = bg.cr();
    setColor(cr, rgb(0x7cc3f0));
    cairo_paint(cr);
    for (int x = -h; x < w; x += 80) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 40, h);
        cairo_line_to(cr, x + 40 + h, 0);
        cairo_line_to(cr, x + h, 0);
        cairo_close_path(cr);
    }
    setColor(cr, rgb(0x8fd0f5));
    cairo_fill(cr);
    // Help board: a dark slate with a wooden frame, so white text reads well.
    Canvas board(w, h);
    cr = board.cr();
    setColor(cr, palette::brown);
    cairo_paint(cr);
    roundedRectPath(cr, 14, 14, w - 28, h - 28, 24);
    setColor(cr, rgb(0x24405c));
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    roundedRectPath(cr, 24, 24, w - 48, h - 48, 18);
    setColor(cr, lighten(rgb(0x24405c), 0.15));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A line under the title band.
    cairo_rectangle(cr, 100, 96, w - 200, 3);
    setColor(cr, palette::white, 0.3);
    cairo_fill(cr);
    return out.picture("ccbi/bg_dialog.png", bg, folder) && out.picture("ccbi/bg_help.png", board, folder);
}

CONTENT_RECIPE(dialog_pictures) {
    for (const BackgroundSize& size : kBackgroundSizes) {
        if (!dialogBackgrounds(out, size.w, size.h, size.folder))
            return false;
    }
    Canvas panel(560, 420);
    drawPanel(panel.cr(), 560, 420);
    return out.picture("ccbi/dialog_panel.png", panel);
}

// A headline: an icon on a ribbon followed by a big question mark.
static void headline(cairo_t* cr, bool house) {
    cairo_new_path(cr);
    roundedRectPath(cr, 10, 20, 400, 110, 50);
    shade(cr, palette::teal, 20, 130);
    cairo_save(cr);
    cairo_translate(cr, 150, 75);
    if (house) {
        iconHouse(cr, 80);
    } else {
        cairo_scale(cr, 1.1, 1.1);
        iconExit(cr, 70);
    }
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 290, 75);
    iconQuestion(cr, 70);
    cairo_restore(cr);
}

CONTENT_RECIPE(dialog_ui) {
    std::vector<AtlasInput> f;
    f.push_back(screenFrame("shengyinkai.png", 200, 200, [](cairo_t* cr) {
        drawRoundButton(cr, 200, palette::green, false, [](cairo_t* c) { iconSpeaker(c, 80, true); });
    }));
    f.push_back(screenFrame("shengyinguan.png", 200, 200, [](cairo_t* cr) {
        drawRoundButton(cr, 200, palette::stone, false, [](cairo_t* c) { iconSpeaker(c, 80, false); });
    }));
    f.push_back(screenFrame("shengyin_down.png", 200, 200, [](cairo_t* cr) {
        drawRoundButton(cr, 200, palette::teal, true, [](cairo_t* c) { iconSpeaker(c, 80, true); });
    }));
    for (bool pressed : {false, true}) {
        const char* sfx = pressed ? "_down.png" : ".png";
        f.push_back(screenFrame(std::string("btn_yes") + sfx, 150, 150, [pressed](cairo_t* cr) {
            drawRoundButton(cr, 150, palette::green, pressed, [](cairo_t* c) { iconCheck(c, 66); });
        }));
        f.push_back(screenFrame(std::string("btn_no") + sfx, 150, 150, [pressed](cairo_t* cr) {
            drawRoundButton(cr, 150, palette::red, pressed, [](cairo_t* c) { iconCross(c, 62); });
        }));
        f.push_back(screenFrame(std::string("btn_shut") + sfx, 90, 90, [pressed](cairo_t* cr) {
            drawRoundButton(cr, 90, palette::red, pressed, [](cairo_t* c) { iconCross(c, 40); });
        }));
        f.push_back(screenFrame(std::string("btn_go") + sfx, 170, 170, [pressed](cairo_t* cr) {
            drawRoundButton(cr, 170, palette::green, pressed, [](cairo_t* c) { iconPlay(c, 72); });
        }));
    }
    f.push_back(screenFrame("tuichuzi.png", 420, 150, [](cairo_t* cr) { headline(cr, false); }));
    f.push_back(screenFrame("fanhuifengmianzi.png", 420, 150, [](cairo_t* cr) { headline(cr, true); }));
    Atlas atlas = packAtlas(f);
    return atlas.sheet && writeAtlas(out, atlas, "ccbi/dialog_ui", TextureFormat::Png);
}

// The tutorial page: a path through a meadow, enemies walking it from the left, a finger tapping a free
// cell beside it and the tower that appears there, the coins an enemy brings and the lives at stake.
static bool tutorialPage(Output& out, int w, int h, const char* folder) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    Land l = landColours(0);
    drawLandscape(cr, w, h, l.sky, l.hillFar, l.hillNear);
    // The 960 x 640 middle holds everything that matters.
    double ox = (w - 960) / 2.0;
    cairo_translate(cr, 0, (h - 640) / 2.0);
    // The board.
    roundedRectPath(cr, ox + 60, 60, 840, 420, 30);
    setColor(cr, palette::cream, 0.92);
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // A grass field with a path across it.
    roundedRectPath(cr, ox + 90, 90, 780, 250, 20);
    shade(cr, rgb(0x8fd45e), 90, 340);
    // The path, kept inside the field.
    cairo_save(cr);
    roundedRectPath(cr, ox + 90, 90, 780, 250, 20);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, ox + 60, 200);
    cairo_curve_to(cr, ox + 300, 200, ox + 320, 140, ox + 480, 140);
    cairo_curve_to(cr, ox + 640, 140, ox + 660, 200, ox + 900, 200);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 62);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(0xe8c98a));
    cairo_set_line_width(cr, 56);
    cairo_stroke(cr);
    cairo_restore(cr);
    roundedRectPath(cr, ox + 90, 90, 780, 250, 20);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // Enemies coming from the left; the direction they walk.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, ox + 110 + i * 80, 160 - i * 14);
        drawEnemy(cr, 56, i == 1 ? palette::purple : palette::green, i % 3);
        cairo_restore(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, ox + 430, 100);
    drawArrow(cr, 100, 28);
    cairo_restore(cr);
    // A free cell with a dashed frame and the finger tapping it; beside it the tower it becomes.
    const double dash[] = {10, 6};
    cairo_set_dash(cr, dash, 2, 0);
    roundedRectPath(cr, ox + 470, 250, 76, 76, 10);
    setColor(cr, palette::white);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    shadedCircle(cr, ox + 530, 318, 20, palette::pink);
    cairo_save(cr);
    cairo_translate(cr, ox + 600, 300);
    drawArrow(cr, 70, 22);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, ox + 690, 240);
    drawTower(cr, 70, 93, palette::blue, 2);
    cairo_restore(cr);
    // Rewards and stakes along the bottom: a coin for each enemy beaten, twenty lives.
    cairo_save(cr);
    cairo_translate(cr, ox + 150, 370);
    drawCoin(cr, 70);
    cairo_restore(cr);
    outlinedText(cr, "+30", ox + 280, 405, 54, palette::yellow, 10);
    cairo_save(cr);
    cairo_translate(cr, ox + 430, 370);
    drawHeart(cr, 70);
    cairo_restore(cr);
    outlinedText(cr, "20", ox + 540, 405, 54, palette::red, 10);
    return out.picture("ccbi/jiaoxue_page.png", c, folder);
}

CONTENT_RECIPE(tutorial_page) {
    for (const BackgroundSize& size : kBackgroundSizes) {
        if (!tutorialPage(out, size.w, size.h, size.folder))
            return false;
    }
    return true;
}

} // namespace cg
