// The battle's pictures, grouped by family: each family gives its atlas frames for "game/gameres0" and
// the few numbers the scene files need to put the pieces together (where a tower's top sits).
#pragma once

#include "atlas.h"
#include "style.h"

#include <string>
#include <vector>

namespace cg {

// Tower bodies: the base picture is kTowerW x kTowerH; the body is centred on its cell, so the tower's
// foot is drawn kTowerFootDrop pixels below the picture's centre (the shadow frame sits there too).
constexpr int kTowerW = 112, kTowerH = 176;
constexpr int kTowerFootDrop = 36;
// Enemy bodies: kEnemySize square, feet at the bottom (the body is anchored at its feet).
constexpr int kEnemySize = 80;

// Body file number N of a tower: "game/paotaN" for kind 0..6 at level 1..3.
inline int towerFileNumber(int kind, int level) {
    return 1 + kind + 7 * (level - 1);
}

struct TowerRig {
    std::string base, top, topLit; // frame names; topLit is the top while it attacks
    double topX, topY;             // where the top piece's centre sits, in body points (y up)
};
TowerRig towerRig(int kind, int level);
void addTowerFrames(std::vector<AtlasInput>& frames);

// Enemy kinds 0..11 (unit kinds 7..18): two running poses each.
std::string enemyFrame(int enemy, int pose);
// Paints enemy 0..11 in its kEnemySize square (the map-set cards show each family's first enemy).
void paintEnemy(cairo_t* cr, int enemy, int pose);
void addEnemyFrames(std::vector<AtlasInput>& frames);

// Projectiles, area effects, hit and death puffs, the shadow, cursor, range circle, lives icon, life bar.
void addEffectFrames(std::vector<AtlasInput>& frames);

// The battle screen's buttons, icons and panels (atlas "game/hud").
void addHudFrames(std::vector<AtlasInput>& frames);
// A tower kind's top piece fitted into `c`, for its build icon.
void drawTowerIconTop(Canvas& c, int kind);

AtlasInput makeFrame(const std::string& name, int w, int h);

} // namespace cg
