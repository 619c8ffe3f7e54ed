// The map-set and stage selection: one card per land (with a locked look) and the stage buttons 1..8
// (with a locked look).
#include <cmath>

#include "art_screens.h"
#include "art_units.h"
#include "canvas.h"
#include "game_art.h"
#include "output.h"

namespace cg {

constexpr int kCardW = 250, kCardH = 330;

static void drawCard(cairo_t* cr, int land, int state) { // state 0 normal, 1 pressed, 2 locked
    Land l = landColours(land);
    double dy = state == 1 ? 4 : 0;
    roundedRectPath(cr, 6, 10, kCardW - 10, kCardH - 12, 26);
    setColor(cr, palette::outline, 0.3);
    cairo_fill(cr);
    roundedRectPath(cr, 3, 3 + dy, kCardW - 10, kCardH - 12, 26);
    shade(cr, state == 2 ? palette::stone : l.accent, 3 + dy, kCardH - 9 + dy);
    // The land seen through a window of the card.
    cairo_save(cr);
    roundedRectPath(cr, 20, 20 + dy, kCardW - 44, 200, 16);
    cairo_clip(cr);
    cairo_translate(cr, 20, 20 + dy);
    drawLandscape(cr, kCardW - 44, 200, l.sky, l.hillFar, l.hillNear);
    // The first enemy of the family this map set sends into battle.
    cairo_translate(cr, 30, 62);
    cairo_scale(cr, 90.0 / kEnemySize, 90.0 / kEnemySize);
    paintEnemy(cr, land * 4, 0);
    cairo_restore(cr);
    // A dark plate along the window's foot, where the menu writes the land's name.
    roundedRectPath(cr, 30, 172 + dy, kCardW - 64, 40, 12);
    setColor(cr, palette::outline, 0.55);
    cairo_fill(cr);
    roundedRectPath(cr, 20, 20 + dy, kCardW - 44, 200, 16);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // The land's number on a badge.
    shadedCircle(cr, kCardW / 2.0 - 2, 270 + dy, 38, palette::white);
    outlinedText(cr, std::to_string(land + 1), kCardW / 2.0 - 2, 270 + dy, 52,
                 state == 2 ? palette::stone : palette::yellow, 9);
    if (state == 2) {
        roundedRectPath(cr, 3, 3, kCardW - 10, kCardH - 12, 26);
        setColor(cr, palette::outline, 0.45);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, kCardW / 2.0 - 2, 130);
        iconLock(cr, 80);
        cairo_restore(cr);
    }
}

constexpr int kStage = 150;

static void drawStageButton(cairo_t* cr, int number, int state) {
    Rgb base = state == 2 ? palette::stone : palette::yellow;
    drawBlockButton(cr, kStage, kStage, base, state == 1, [number, state](cairo_t* c) {
        if (state == 2) {
            iconLock(c, 70);
            return;
        }
        outlinedText(c, std::to_string(number), 0, -6, 72, palette::white, 10);
        // A dark pill below the number, where the stage list lays the stars the stage was won with.
        roundedRectPath(c, -44, 31, 88, 26, 13);
        setColor(c, palette::outline, 0.45);
        cairo_fill(c);
    });
}

CONTENT_RECIPE(select_ui) {
    std::vector<AtlasInput> f;
    for (int land = 0; land < 3; ++land) {
        const char* suffix[] = {".png", "_down.png", "_locked.png"};
        for (int state = 0; state < 3; ++state) {
            f.push_back(screenFrame("mode_card" + std::to_string(land) + suffix[state], kCardW, kCardH,
                                    [land, state](cairo_t* cr) { drawCard(cr, land, state); }));
        }
    }
    for (int n = 1; n <= 8; ++n) {
        for (int state = 0; state < 2; ++state) {
            f.push_back(screenFrame("stage_" + std::to_string(n) + (state ? "_down.png" : ".png"), kStage,
                                    kStage, [n, state](cairo_t* cr) { drawStageButton(cr, n, state); }));
        }
    }
    f.push_back(
        screenFrame("stage_locked.png", kStage, kStage, [](cairo_t* cr) { drawStageButton(cr, 0, 2); }));
    // The land's badge in the stage list's corner.
    for (int land = 0; land < 3; ++land) {
        f.push_back(screenFrame("land_badge" + std::to_string(land) + ".png", 120, 120, [land](cairo_t* cr) {
            drawRoundButton(cr, 120, landColours(land).accent, false, [land](cairo_t* c) {
                outlinedText(c, std::to_string(land + 1), 0, 0, 58, palette::white, 9);
            });
        }));
    }
    Atlas atlas = packAtlas(f);
    return atlas.sheet && writeAtlas(out, atlas, "ccbi/select_ui", TextureFormat::Png);
}

} // namespace cg
