// GameLayer: what the battle's files and map give the model's rules, read once into a BattleSetup.
#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/model/ShotFlight.h"
#include "battle/view/HitEffects.h"
#include "battle/view/Monster.h"
#include "engine/director.h"
#include "state/GameValue.h"

// Gathers the bodies, effect shapes, bought bonuses and field geometry into one setup returned by
// value, so the rules can run without touching a node. Bodies, effects and bonuses are filled
// first because they need no map; without the picture or the map the setup goes back with its
// field part at its defaults.
BattleSetup GameLayer::modelSetup() const {
    BattleSetup setup;
    for (int kind = 0; kind < kUnitKinds; ++kind) {
        const int levels = kind < kTowerKinds ? 3 : 1;
        for (int level = 1; level <= 3; ++level) {
            // A kind with one level repeats that body in all three slots, so any level from 1 to 3
            // finds one.
            const Monster::Body body = Monster::bodyOf(kind, std::min(level, levels));
            setup.bodies[kind][level - 1] = body.facts;
            // Kept once a kind: the level 3 pass writes last and stays.
            setup.anchors[kind] = body.anchor;
        }
    }
    for (int kind = shots::kFirstAreaKind; kind < kBulletKinds; ++kind)
        setup.effects[kind] = HitEffects::instance().shapeOf(bulletNames[kind]);
    const GameValue* value = GameValue::shareGameValue();
    setup.extraDamage = value->openMagic[1];
    setup.discount = value->openMagic[2];
    if (!main || !tmx_map)
        return setup;
    setup.pictureWidth = main->getContentSize().width;
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Rect live = rules::liveArea(main->getPosition(), main->getContentSize().height,
                                           tmx_map->getPositionY(), win.width, win.height);
    setup.liveArea = {{live.minX(), live.minY()}, live.size.width, live.size.height};
    setup.columns = static_cast<int>(tmx_map->getMapSize().width);
    setup.rows = 10;
    const auto columns = static_cast<size_t>(std::max(0, setup.columns));
    // Row by row: with 15 columns, row 2 and column 3 is entry 33, asked of the map as tile (3, 7)
    // because its rows run the other way.
    setup.blocked.assign(columns * static_cast<size_t>(setup.rows), false);
    for (int row = 0; row < setup.rows; ++row)
        for (int col = 0; col < setup.columns; ++col)
            setup.blocked[static_cast<size_t>(row) * columns + static_cast<size_t>(col)] =
                isBlockedTile(col, 9 - row);
    return setup;
}
