// The whole battle stepped as plain data: `step` is one battle tick of the world (the 20-a-second
// rules: the spawn clock, the unit pass, the shot pass, the outcome), `advanceFrame` the frame-time part
// (the units' cycles, the shots' flight and the area effects' life), `apply` a player's command between
// ticks. Everything they use is handed to them: the world, what the bodies and effects' files give
// (read once by the view), and the events they tell.
#pragma once

#include <vector>

#include "battle/model/BattleCommand.h"
#include "battle/model/BattleEvents.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnits.h"
#include "battle/model/BattleWorld.h"
#include "battle/model/ShotHits.h"

// What the battle's files and map give the rules, read once when the battle is set up.
struct BattleSetup {
    // The bodies by kind and level (1..3; enemies have level 1), with the anchor their place is of.
    BodyFacts bodies[kUnitKinds][3] = {};
    BattlePoint anchors[kUnitKinds] = {};
    // The area effects (kinds 6..8) by kind: their length and end look.
    shots::AreaEffectShape effects[kBulletKinds] = {};
    float pictureWidth = 0;     // the base lies past the picture's right edge
    shots::BattleRect liveArea; // where shots live (the part of the map on screen)
    int columns = 0;            // the map's cells: columns, and rows (from the bottom)
    int rows = 10;
    std::vector<bool> blocked; // per cell (row * columns + col): nothing may be built there
    bool extraDamage = false;  // shop item 1: +5 damage on every tower shot
    bool discount = false;     // shop item 2: prices x 0.8

    const BodyFacts& body(int kind, int level) const {
        return bodies[kind][level < 1 ? 0 : level > 3 ? 2 : level - 1];
    }
};

namespace battlemodel {

// A new world for `stage`: its waves, coins and lives, the generator seeded with `seed`.
BattleWorld newWorld(int stage, int money, int lives, unsigned seed);

// One battle tick of the whole world (nothing while paused or once the outcome is decided but the tick).
void step(BattleWorld& world, const BattleSetup& setup, BattleEvents& events);
// The step's two passes on their own: every unit's slow-down, step, target and volley; every shot's
// end, hit and effect.
void unitPass(BattleWorld& world, const BattleSetup& setup, BattleEvents& events);
void shotPass(BattleWorld& world, const BattleSetup& setup, BattleEvents& events);
// `dt` seconds of frame time (nothing while paused).
void advanceFrame(BattleWorld& world, float dt);
// A player's command; false (with a Refused event) when the battle refuses it.
bool apply(BattleWorld& world, const BattleCommand& command, const BattleSetup& setup, BattleEvents& events);

// The undo of the last tower action (BattleUndo): whether it may be taken back now; the watch at the
// end of every step and command (given up once the tower has fired or its time is over); the action
// kept as it is done (the tower as it was before an upgrade or a sale, at `index` of the units); taken
// back, false when it may not be.
bool undoAvailable(const BattleWorld& world);
void watchUndo(BattleWorld& world);
void keepUndo(BattleWorld& world, UndoAction action, const BattleUnit& tower, int coins, size_t index);
bool undo(BattleWorld& world, const BattleSetup& setup);

// Where a unit is hit: a tower's 10-high strip at its foot, an enemy's box above its middle.
shots::BattleRect hitBox(const BattleUnit& unit, const BattleSetup& setup);
// An enemy still on the path.
bool enemyLeft(const BattleWorld& world);

} // namespace battlemodel
