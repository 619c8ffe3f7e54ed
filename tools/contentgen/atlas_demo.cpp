// The demo atlas: a handful of house-style frames packed once and written both as PNG and as PVR, so the
// engine can exercise both texture paths with the same frame list.
#include "art_items.h"
#include "art_units.h"
#include "atlas.h"

#include <functional>

namespace cg {

// Runs draw once, before returning, on the context of a new w by h canvas, so a callback may
// safely hold references to the caller's locals. The picture is a unique_ptr, so the result can be
// moved but not copied.
static AtlasInput frame(const char* name, int w, int h, const std::function<void(cairo_t*)>& draw) {
    AtlasInput in{name, std::make_unique<Canvas>(w, h)};
    draw(in.picture->cr());
    return in;
}

// Frames are pushed one at a time because a braced initializer list would have to copy the
// move-only AtlasInput.
static std::vector<AtlasInput> demoFrames() {
    std::vector<AtlasInput> f;
    // The size appears twice, for the canvas and for the drawing, and both must change together.
    f.push_back(
        frame("demo_tower.png", 96, 128, [](cairo_t* cr) { drawTower(cr, 96, 128, palette::blue, 1); }));
    f.push_back(
        frame("demo_tower_2.png", 96, 128, [](cairo_t* cr) { drawTower(cr, 96, 128, palette::red, 2); }));
    f.push_back(
        frame("demo_tower_3.png", 96, 128, [](cairo_t* cr) { drawTower(cr, 96, 128, palette::purple, 3); }));
    f.push_back(frame("demo_enemy.png", 80, 80, [](cairo_t* cr) { drawEnemy(cr, 80, palette::green, 0); }));
    f.push_back(
        frame("demo_enemy_2.png", 80, 80, [](cairo_t* cr) { drawEnemy(cr, 80, palette::purple, 1); }));
    f.push_back(
        frame("demo_enemy_3.png", 80, 80, [](cairo_t* cr) { drawEnemy(cr, 80, palette::orange, 2); }));
    f.push_back(frame("demo_coin.png", 48, 48, [](cairo_t* cr) { drawCoin(cr, 48); }));
    f.push_back(frame("demo_star.png", 48, 48, [](cairo_t* cr) { drawStar(cr, 48); }));
    f.push_back(frame("demo_heart.png", 48, 48, [](cairo_t* cr) { drawHeart(cr, 48); }));
    f.push_back(frame("demo_bullet.png", 24, 24, [](cairo_t* cr) { drawBullet(cr, 24); }));
    f.push_back(frame("demo_arrow.png", 56, 16, [](cairo_t* cr) { drawArrow(cr, 56, 16); }));
    return f;
}

CONTENT_RECIPE(demo_atlas) {
    Atlas atlas = packAtlas(demoFrames());
    // The base names differ so that each format keeps its own frame list, demo/demo.plist and
    // demo/demo_pvr.plist; with a shared base the second would overwrite the first. If the PNG
    // write fails, the PVR is not attempted.
    return writeAtlas(out, atlas, "demo/demo", TextureFormat::Png) &&
           writeAtlas(out, atlas, "demo/demo_pvr", TextureFormat::Pvr);
}

} // namespace cg
