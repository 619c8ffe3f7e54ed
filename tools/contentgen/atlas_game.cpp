// The battle's atlases: "game/gameres0" (every unit, projectile and effect frame; PVR for the sprite
// batches, with a PNG copy of the same sheet) and "game/hud" (the battle screen's buttons and panels).
#include "game_art.h"

namespace cg {

CONTENT_RECIPE(game_atlas) {
    std::vector<AtlasInput> frames;
    addTowerFrames(frames);
    addEnemyFrames(frames);
    addEffectFrames(frames);
    Atlas atlas = packAtlas(frames);
    if (!atlas.sheet) {
        return false;
    }
    return writeAtlas(out, atlas, "game/gameres0", TextureFormat::Pvr) &&
           out.picture("game/gameres0.png", *atlas.sheet);
}

CONTENT_RECIPE(game_hud_atlas) {
    std::vector<AtlasInput> frames;
    addHudFrames(frames);
    Atlas atlas = packAtlas(frames);
    return atlas.sheet && writeAtlas(out, atlas, "game/hud", TextureFormat::Png);
}

} // namespace cg
